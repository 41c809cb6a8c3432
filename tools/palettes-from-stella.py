#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the console's palettes as the installed Stella shows them by default
(its "standard" palettes), in the form of colour/PaletteTables.inc.

Stella keeps each palette as 256 words 0x00RRGGBB, one for every value of the
colour register, and a table of pointers to them in the order NTSC, PAL,
SECAM. The NTSC table is found by its first colours (black, then greys
4a4a4a and 6f6f6f at the even entries); the pointer table that starts with
its address gives the PAL and SECAM tables.

    tools/palettes-from-stella.py [/usr/bin/stella] > colour/PaletteTables.inc
"""
import struct
import sys


def segments(data):
    """The ELF file's loadable segments as (virtual address, file offset, size)."""
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        sys.exit("not a 64-bit little-endian ELF file")
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    found = []
    for i in range(phnum):
        kind, _, offset, vaddr, _, filesz = struct.unpack_from("<IIQQQQ", data, phoff + i * phentsize)
        if kind == 1:
            found.append((vaddr, offset, filesz))
    return found


def address_of(offset, loads):
    for vaddr, start, size in loads:
        if start <= offset < start + size:
            return vaddr + offset - start
    return None


def offset_of(address, loads):
    for vaddr, start, size in loads:
        if vaddr <= address < vaddr + size:
            return start + address - vaddr
    return None


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/bin/stella"
    data = open(path, "rb").read()
    loads = segments(data)
    signature = struct.pack("<6I", 0, 0, 0x4A4A4A, 0, 0x6F6F6F, 0)
    ntsc = data.find(signature)
    if ntsc < 0 or data.find(signature, ntsc + 1) >= 0:
        sys.exit("no single NTSC palette in " + path)
    def palette_at(address):
        start = offset_of(address, loads)
        if start is None or start + 1024 > len(data):
            return None
        values = struct.unpack_from("<256I", data, start)
        return values if values[0] == 0 and not any(values[1::2]) else None

    # The address is also written elsewhere (in the relocations); the table
    # is where the next two addresses hold palettes too.
    wanted = struct.pack("<Q", address_of(ntsc, loads))
    tables = None
    at = data.find(wanted)
    while at >= 0 and tables is None:
        if at % 8 == 0:
            found = [palette_at(a) for a in struct.unpack_from("<3Q", data, at)]
            if all(found):
                tables = found
        at = data.find(wanted, at + 1)
    if tables is None:
        sys.exit("no table of palettes in " + path)

    def rows(values):
        lines = []
        for i in range(0, len(values), 8):
            lines.append("    " + ", ".join("0x%06X" % v for v in values[i:i + 8]) + ",")
        return "\n".join(lines)

    ntsc_values, pal_values, secam_values = ([t[i] for i in range(0, 256, 2)] for t in tables)
    print("// SPDX-License-Identifier: GPL-3.0-or-later")
    print("// Written by tools/palettes-from-stella.py from Stella's default palettes;")
    print("// the colour register's value shifted right once (bit 0 is not wired) indexes them.")
    print("// clang-format off")
    print("inline constexpr std::array<Colour, 128> NtscColours{{")
    print(rows(ntsc_values))
    print("}};")
    print("inline constexpr std::array<Colour, 128> PalColours{{")
    print(rows(pal_values))
    print("}};")
    print("// SECAM has eight colours, chosen by the luminance alone.")
    print("inline constexpr std::array<Colour, 8> SecamColours{{")
    print(rows(secam_values[:8]))
    print("}};")
    if any(secam_values[i] != secam_values[i % 8] for i in range(128)):
        sys.exit("the SECAM palette depends on more than the luminance")
    print("// clang-format on")


main()
