// SPDX-License-Identifier: GPL-3.0-or-later
// A full-screen grid of six stretched columns over a 1 MiB file, painted as
// the window paints it, at a zoom.
#pragma once

#include "ColoursOnGrid.h"
#include "FoundFrame.h"
#include "LabelsOnGrid.h"
#include "Painter.h"
#include "QtCanvas.h"
#include "SelectedRowsTint.h"
#include "WrapAndBankLines.h"
#include "Zoom.h"

#include <QImage>

#include <memory>

namespace rastelo::bench {

inline constexpr int ClientWidth = 1920, ClientHeight = 1200;
inline constexpr SystemColours Colours{0xFFFFFF, 0x000000, 0xFFFFE1, 0xF0F0F0};

struct FullScreenGrid {
    QImage Image{ClientWidth, ClientHeight, QImage::Format_RGB32};
    Document Doc;
    ViewSettings View;
    QFont Font{QStringLiteral("DejaVu Sans")};
    TextCache Texts;
    // The columns in colour, when some are.
    Colouring InColour;

    explicit FullScreenGrid(int32_t zoom = 1)
    {
        Font.setPixelSize(11 * zoom);
        Doc.BufferSize = 1 << 20;
        Doc.Buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(Doc.BufferSize));
        for (int32_t i = 0; i < Doc.BufferSize; ++i)
            Doc.Buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 2654435761u >> 24);
        Doc.MarginWidth = 58;
        Doc.AddressFormat = "%8.8x";
        View.ByteWidth = 6;
        ApplyZoom(View, zoom, true);
        View.SelectedColumn = 2;
        View.ColumnOffsets = {0, 4096, 8192, 12288, 16384, 20480};
        Image.fill(0xFFF0F0F0);
    }

    void Repaint()
    {
        QtCanvas canvas(Image, Font, Colours.WindowText, &Texts);
        // Every layer the window paints with, the ones with nothing to show
        // included.
        const ColouredCells colours(&InColour);
        const SelectedRowsTint tint(std::nullopt);
        const FoundFrame found(std::nullopt);
        const LabelMarks marks(nullptr);
        const WrapAndBankLines lines;
        const GridLayer* const layers[] = {&colours, &tint, &found, &marks, &lines};
        PaintGrid(canvas, {Doc, View, ViewFlags{.Stretch = true}, Colours, layers});
    }
};

} // namespace rastelo::bench
