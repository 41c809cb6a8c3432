// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ColoursOnGrid.h"
#include "Document.h"
#include "FoundFrame.h"
#include "Geometry.h"
#include "LabelsOnGrid.h"
#include "Painter.h"
#include "QtCanvas.h"
#include "SelectedRowsTint.h"
#include "WrapAndBankLines.h"

#include <QImage>

#include <vector>

namespace rastelo::test {

inline constexpr SystemColours TestColours{0xFFFFFF, 0x000000, 0xFFFFE1, 0xF0F0F0};
inline constexpr Colour Mixed = 0xDEAD00; // a rectangle of more than one colour

// Reads colours back from a picture of the client area.
struct Picture {
    QImage Image;
    Geometry Geo;

    Colour At(int x, int y) const { return Image.pixel(x, y) & 0xFFFFFF; }
    // The colour of a whole rectangle, or Mixed.
    Colour Of(const Rect& r) const
    {
        const Colour first = At(r.Left, r.Top);
        for (int y = r.Top; y < std::min(r.Bottom, Image.height()); ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (At(x, y) != first)
                    return Mixed;
        return first;
    }
    // The colour of cell j of screen column s in row r.
    Colour Cell(int s, int j, int r) const { return Of(Geo.Cell(s, j, r)); }
    // The byte drawn at screen column s in row r, reading cells left to right
    // as most significant bit first.
    int Byte(int s, int r, Colour set = TestColours.WindowText) const
    {
        int value = 0;
        for (int j = 0; j < 8; ++j) {
            const Colour c = Cell(s, j, r);
            if (c == Mixed)
                return -1;
            value = (value << 1) | (c == set ? 1 : 0);
        }
        return value;
    }
};

inline QFont TestFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

// Paints the grid once over an erased client area of the given size.
inline Picture Paint(const Document& doc, const ViewSettings& view, const ViewFlags& flags, int width = 900,
                     int height = 310)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFF000000u | TestColours.BtnFace);
    QtCanvas canvas(image, TestFont(), TestColours.WindowText);
    const WrapAndBankLines lines;
    const GridLayer* const layers[] = {&lines};
    PaintGrid(canvas, {doc, view, flags, TestColours, layers});
    return {image, GeometryOf(view, doc.MarginWidth)};
}

// Everything a paint in the window can be given: the hit, the selection,
// the label marks, the colours.
struct Shown {
    const Document& Doc;
    const ViewSettings& View;
    ViewFlags Flags;
    SystemColours Colours;
    std::optional<ByteSpan> Hit = std::nullopt;
    std::optional<ByteSpan> Selection = std::nullopt;
    const Labels* Marks = nullptr;
    const Colouring* InColour = nullptr;
};

// Paints the grid once with the layers in the window's order.
inline Picture PaintWith(const Shown& shown, int width = 900, int height = 310)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFF000000u | TestColours.BtnFace);
    QtCanvas canvas(image, TestFont(), TestColours.WindowText);
    const ColouredCells colours(shown.InColour);
    const SelectedRowsTint tint(shown.Selection);
    const FoundFrame found(shown.Hit);
    const LabelMarks marks(shown.Marks);
    const WrapAndBankLines lines;
    const GridLayer* const layers[] = {&colours, &tint, &found, &marks, &lines};
    PaintGrid(canvas, {shown.Doc, shown.View, shown.Flags, shown.Colours, layers});
    return {image, GeometryOf(shown.View, shown.Doc.MarginWidth)};
}

inline Document DocumentOf(const std::vector<uint8_t>& bytes)
{
    Document doc;
    doc.BufferSize = static_cast<int32_t>(bytes.size());
    doc.Buffer = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), doc.Buffer.get());
    const AddressLayout layout = AddressLayoutFor(doc.BufferSize);
    doc.MarginWidth = layout.MarginWidth;
    doc.AddressFormat = layout.AddressFormat;
    return doc;
}

} // namespace rastelo::test
