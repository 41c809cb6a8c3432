// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusTexts.h"

#include "Format.h"
#include "Geometry.h"

#include <bit>

namespace rastelo {

std::optional<std::string> PointerText(const Document& doc, const ViewSettings& view, const ViewFlags& flags,
                                       int32_t clientHeight, int32_t x, int32_t y,
                                       std::span<const PointerNote* const> notes)
{
    if (doc.BufferSize == 0)
        return std::nullopt;
    const auto hit = HitTest(GeometryOf(view, doc.MarginWidth), view.ByteWidth, clientHeight, x, y);
    if (!hit)
        return std::nullopt;
    const int32_t c = DataColumn(hit->ScreenPosition, view.ByteWidth, flags.Mirror);
    const uint8_t mask = PixelFormatOf(flags).Mask(c, hit->BitCell);
    const int32_t offset = ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, hit->Row);
    const uint8_t byte = doc.Buffer[static_cast<size_t>(offset)];
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string bits(8, '0');
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (0x80 >> bit))
            bits[static_cast<size_t>(bit)] = '1';
    std::string text = FormatAddress(doc.AddressFormat, offset);
    if (view.Map)
        text += " (" + MappedText(*view.Map, doc.BufferSize, offset) + ")";
    const PointedCell cell{doc, view, flags, c, hit->Row, offset, byte, mask};
    std::optional<std::string> instead;
    for (const PointerNote* note : notes)
        if ((instead = note->InsteadOfBit(cell)))
            break;
    if (instead)
        text += " " + *instead;
    else
        text += " bit " + std::to_string(std::countr_zero(mask)) + " $" + hex[byte >> 4] + hex[byte & 15] + " %" + bits;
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
        const int32_t c = DataColumn(s, view.ByteWidth, flags.Mirror);
        // In the margin's form: addresses where a map is on.
        const std::string top =
            MarginText(view, doc.BufferSize, doc.AddressFormat, ByteOffsetAt(view, flags.Descend, doc.BufferSize, c, 0));
        if (!text.empty())
            text += ' ';
        text += c == view.SelectedColumn ? "[" + top + "]" : top;
    }
    return text;
}

} // namespace rastelo
