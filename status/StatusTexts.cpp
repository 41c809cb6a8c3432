// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusTexts.h"

#include "Format.h"
#include "Geometry.h"
#include "TileRows.h"

#include <bit>

namespace rastelo {

namespace {

constexpr char Hex[] = "0123456789ABCDEF";

// Starting from a std::string makes each + append a character; on a bare literal it would move the
// pointer instead. 0x18 gives "$18".
std::string hexByte(uint8_t byte) { return std::string("$") + Hex[byte >> 4] + Hex[byte & 15]; }

// A pixel of a tile form: "0623 tile 98 row 3 pixel 5 value 2 0623 $18 062B $04", the offset of
// the row's first byte, then each byte that holds one of the pixel's bits with its value.
std::optional<std::string> tilePointerText(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                                           const CellHit& hit)
{
    const auto pixel = TilePixelAt(view, flags.Mirror, flags.Descend, doc.BufferSize, hit.ScreenPosition, hit.Row,
                                   hit.BitCell);
    if (!pixel)
        return std::nullopt;
    const TileStream stream(view.Form);
    // The remainder brings a row that starts past the end of the buffer back to its beginning.
    // BufferSize is not zero here, because PointerText returns early for an empty document.
    const auto first = static_cast<int32_t>(stream.FirstByteOfRow(pixel->Row) % doc.BufferSize);
    std::string text = FormatAddress(doc.AddressFormat, first);
    if (view.Map)
        text += " (" + MappedText(*view.Map, doc.BufferSize, first) + ")";
    // pixel->Row counts rows through the whole stream, so the remainder by the tile's height gives
    // the row within its tile.
    text += " tile " + std::to_string(stream.TileOfRow(pixel->Row)) + " row "
          + std::to_string(pixel->Row % view.Form.Height) + " pixel " + std::to_string(pixel->X) + " value "
          + std::to_string(stream.Value(doc.Bytes(), pixel->Row, pixel->X));
    const TileStream::PixelBytes bytes = stream.BytesOfPixel(doc.BufferSize, pixel->Row, pixel->X);
    // Only the first Count entries are read, and each offset is used directly as an index into the
    // buffer.
    for (int32_t i = 0; i < bytes.Count; ++i) {
        const auto offset = static_cast<int32_t>(bytes.Bytes[static_cast<size_t>(i)].Offset);
        text += " " + FormatAddress(doc.AddressFormat, offset) + " " + hexByte(doc.Buffer[static_cast<size_t>(offset)]);
    }
    return text;
}

} // namespace

std::optional<std::string> PointerText(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                                       int32_t clientHeight, int32_t x, int32_t y,
                                       std::span<const PointerNote* const> notes)
{
    // This must come first: the code below indexes the buffer and takes remainders by its size.
    if (doc.BufferSize == 0)
        return std::nullopt;
    const auto hit = HitTest(GeometryOf(view, doc.MarginWidth), view.ByteWidth, clientHeight, x, y);
    if (!hit)
        return std::nullopt;
    if (!ShowsBits(view))
        return tilePointerText(doc, view, flags, *hit);
    // The hit gives a position on the screen. It is turned into a data column before the mask and
    // offset are looked up, so that a mirrored view still names the byte drawn there.
    const int32_t c = DataColumn(hit->ScreenPosition, view.ByteWidth, flags.Mirror);
    const uint8_t mask = PixelFormatOf(flags).Mask(c, hit->BitCell);
    const int32_t offset = ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, hit->Row);
    const uint8_t byte = doc.Buffer[static_cast<size_t>(offset)];
    static constexpr char hex[] = "0123456789ABCDEF";
    // Character 0 stands for bit 7, so the text reads as the byte is written in binary: $18
    // becomes 00011000.
    std::string bits(8, '0');
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (0x80 >> bit))
            bits[static_cast<size_t>(bit)] = '1';
    std::string text = FormatAddress(doc.AddressFormat, offset);
    if (view.Map)
        text += " (" + MappedText(*view.Map, doc.BufferSize, offset) + ")";
    const PointedCell cell{doc, view, flags, c, hit->Row, offset, byte, mask};
    std::optional<std::string> instead;
    // The first note that answers wins and the later ones are not asked. If none does, `instead`
    // stays empty and the bit is described below.
    for (const PointerNote* note : notes)
        if ((instead = note->InsteadOfBit(cell)))
            break;
    // The bit's number is the position of the lowest set bit in the mask, so 0x80 gives bit 7 and
    // 0x01 gives bit 0.
    if (instead)
        text += " " + *instead;
    else
        text += " bit " + std::to_string(std::countr_zero(mask)) + " $" + hex[byte >> 4] + hex[byte & 15] + " %" + bits;
    // Here every note is asked, including the one that replaced the bit, and an empty answer adds
    // no stray space.
    for (const PointerNote* note : notes)
        if (const std::string more = note->After(cell); !more.empty())
            text += " " + more;
    return text;
}

std::string ColumnsText(const Document& doc, const ViewSettings& view, const ViewFlags& flags)
{
    std::string text;
    if (doc.BufferSize == 0)
        return text;
    for (int32_t s = 0; s < view.ByteWidth; ++s) {
        // `s` runs in screen order while `c` is the column in the data, so with Mirror on the
        // texts still line up with what is drawn.
        const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
        // In the margin's form: addresses where a map is on.
        // A tile form's column shows the first byte of its top row.
        const int32_t first =
            ShowsBits(view) ? ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, 0)
                            : FirstByteOfUnit(view, doc.BufferSize,
                                              TileRowAt(view, flags.Descend, ScrollUnits(view, doc.BufferSize), c, 0));
        const std::string top = MarginText(view, doc.BufferSize, doc.AddressFormat, first);
        if (!text.empty())
            text += ' ';
        // SelectedColumn is compared with the data column, not the screen position, so the
        // brackets stay with the same column when the view is mirrored.
        text += c == view.SelectedColumn ? "[" + top + "]" : top;
    }
    return text;
}

} // namespace rastelo
