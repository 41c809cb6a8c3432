#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints colour/PaletteTables.inc: the console's colours as the installed
# Stella shows them with its default settings. tools/palette-bands.s, a
# cartridge showing a band of each of the 128 colours, runs in Stella on a
# virtual X display for NTSC, PAL and SECAM in turn; Stella's own snapshot key
# (F12) saves the picture, and each band's colour is read from it.
#
#     tools/palettes-from-stella.sh > colour/PaletteTables.inc
#
# Needs stella, Xvfb, xdotool, ca65/ld65 (cc65) and ImageMagick; exits 77,
# saying what is missing, without them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for tool in stella Xvfb xdotool ca65 ld65 convert python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "palettes-from-stella: $tool is not installed" >&2
        exit 77
    fi
done

work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, on the first free number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "palettes-from-stella: Xvfb did not start" >&2
    exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"
# A fresh Stella: its defaults, nothing a user set.
export HOME="$work/home" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME/.config/stella"

ca65 "$here/palette-bands.s" -o "$work/ntsc.o"
ld65 -C "$here/palette-bands.cfg" "$work/ntsc.o" -o "$work/bands-ntsc.bin"
ca65 -D PAL=1 "$here/palette-bands.s" -o "$work/pal.o"
ld65 -C "$here/palette-bands.cfg" "$work/pal.o" -o "$work/bands-pal.bin"

# snapshot FORMAT ROM: the picture Stella shows, as text, one pixel a line
# down the middle of the screen, in $work/FORMAT.txt.
snapshot() {
    local format=$1 rom=$2 snaps="$work/snaps-$1"
    mkdir -p "$snaps"
    stella -snapsavedir "$snaps" -ss1x 1 -sssingle 1 -format "$format" "$rom" >"$work/stella-$format.log" 2>&1 &
    local stella=$!
    if ! timeout 30 xdotool search --sync --pid "$stella" >/dev/null; then
        kill "$stella" 2>/dev/null || true
        echo "palettes-from-stella: Stella showed no window ($format)" >&2
        exit 1
    fi
    # A few frames first, then the snapshot key until a picture is there.
    sleep 1
    local picture=""
    for _ in $(seq 50); do
        xdotool key F12
        sleep 0.2
        picture=$(find "$snaps" -name '*.png' -size +0 | head -n1)
        [ -n "$picture" ] && break
    done
    kill "$stella" 2>/dev/null || true
    wait "$stella" 2>/dev/null || true
    if [ -z "$picture" ]; then
        echo "palettes-from-stella: Stella saved no snapshot ($format)" >&2
        exit 1
    fi
    sleep 0.5 # the file is written whole
    local width
    width=$(identify -format '%w' "$picture")
    convert "$picture" -crop "1x10000+$((width / 2))+0" txt:- >"$work/$format.txt"
}
snapshot NTSC "$work/bands-ntsc.bin"
snapshot PAL "$work/bands-pal.bin"
snapshot SECAM "$work/bands-pal.bin"

python3 - "$work" <<'PYTHON'
import re
import sys

work = sys.argv[1]


def bands(format):
    """The 128 band colours of a snapshot: black above, then value 0 (black
    too), then value 2, which no standard shows black."""
    rows = []
    for line in open(f"{work}/{format}.txt"):
        found = re.search(r"#([0-9A-Fa-f]{6})", line)
        if found and not line.startswith("#"):
            rows.append(int(found.group(1), 16))
    first = next(i for i, colour in enumerate(rows) if colour != 0)
    base = first - 1
    if base < 1 or rows[base] != 0 or rows[base + 128] != 0:
        sys.exit(f"palettes-from-stella: no bands in the {format} snapshot")
    return rows[base:base + 128]


def table(values):
    return "\n".join("    " + ", ".join("0x%06X" % v for v in values[i:i + 8]) + ","
                     for i in range(0, len(values), 8))


ntsc, pal, secam = bands("NTSC"), bands("PAL"), bands("SECAM")
if any(secam[i] != secam[i % 8] for i in range(128)):
    sys.exit("palettes-from-stella: Stella's SECAM colours depend on more than the luminance")
print("// SPDX-License-Identifier: GPL-3.0-or-later")
print("// Written by tools/palettes-from-stella.sh: the colours the installed Stella")
print("// shows by default, read from its snapshots of tools/palette-bands.s. The")
print("// colour register's value shifted right once (bit 0 is not wired) indexes them.")
print("// clang-format off")
print("inline constexpr std::array<Colour, 128> NtscColours{{")
print(table(ntsc))
print("}};")
print("inline constexpr std::array<Colour, 128> PalColours{{")
print(table(pal))
print("}};")
print("// SECAM has eight colours, chosen by the luminance alone.")
print("inline constexpr std::array<Colour, 8> SecamColours{{")
print(table(secam[:8]))
print("}};")
print("// clang-format on")
PYTHON
