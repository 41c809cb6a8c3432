// SPDX-License-Identifier: GPL-3.0-or-later
// The window at a device pixel ratio of 2 (this binary sets QT_SCALE_FACTOR=2
// for the offscreen platform before Qt starts): the picture has every device
// pixel, the address text more detail than an upscaled 1x picture, and each
// cell the right colour at its centre; geometry stays logical.
#include "WindowFixture.h"
#include "WindowZoom.h"
#include "WrapAndBankLines.h"

namespace rastelo::test {
namespace {

const bool scaledBeforeQtStarts = [] { return ::setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

class HighDpi : public WindowTest {};

TEST_F(HighDpi, TheGridIsDrawnAtDeviceResolution)
{
    std::vector<uint8_t> bytes(0x300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37);
    StartWith(bytes);
    const QImage& sharp = Form->Client->Pixels();
    if (sharp.devicePixelRatio() < 2)
        GTEST_SKIP() << "the platform gave a device pixel ratio of " << sharp.devicePixelRatio();
    EXPECT_EQ(sharp.width(), 2 * Form->Client->width());
    EXPECT_EQ(Form->ClientHeight(), 310) << "geometry stays in logical pixels";
    EXPECT_EQ(Form->frameGeometry().width(), 160);

    // The same grid drawn at 1x and doubled.
    QImage flat(Form->Client->width(), Form->Client->height(), QImage::Format_RGB32);
    flat.fill(0xFF000000u | Form->Colours().BtnFace);
    QtCanvas canvas(flat, Form->GridFont(), Form->Colours().WindowText);
    const WrapAndBankLines lines;
    const GridLayer* const layers[] = {&lines};
    PaintGrid(canvas, {Form->Doc, Form->View, Form->Flags(), Form->Colours(), layers});
    const QImage doubled = flat.scaled(flat.size() * 2);

    int differing = 0;
    const Geometry geo = GeometryOf(Form->View, Form->Doc.MarginWidth);
    for (int y = 2 * geo.Margin(0).Top; y < 2 * geo.Margin(0).Bottom; ++y)
        for (int x = 0; x < 2 * geo.MarginWidth; ++x)
            differing += sharp.pixel(x, y) != doubled.pixel(x, y);
    EXPECT_GT(differing, 10) << "the address text has detail of its own";

    const Colour set = Form->Colours().WindowText, clear = Form->Colours().Window;
    for (int r = 0; r < 25; ++r)
        for (int j = 0; j < 8; ++j) {
            const Rect cell = geo.Cell(0, j, r);
            const QRgb centre = sharp.pixel(cell.Left + cell.Right, cell.Top + cell.Bottom) & 0xFFFFFF;
            const bool isSet = bytes[static_cast<size_t>(r)] & (0x80 >> j);
            EXPECT_EQ(centre, isSet ? set : clear) << "row " << r << " cell " << j;
        }
}

TEST_F(HighDpi, ZoomAndDeviceScaleMultiplySharply)
{
    StartWith(std::vector<uint8_t>(0x100, 0xFF));
    Form->Zoom().Set(3);
    const QImage& sharp = Form->Client->Pixels();
    if (sharp.devicePixelRatio() < 2)
        GTEST_SKIP() << "the platform gave a device pixel ratio of " << sharp.devicePixelRatio();
    const Rect cell = GeometryOf(Form->View, Form->Doc.MarginWidth).Cell(0, 2, 1);
    const int left = 2 * cell.Left, top = 2 * cell.Top, right = 2 * cell.Right, bottom = 2 * cell.Bottom;
    EXPECT_EQ(right - left, 72);
    EXPECT_EQ(bottom - top, 66);
    const Colour set = Form->Colours().WindowText;
    int wrong = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            wrong += (sharp.pixel(x, y) & 0xFFFFFFu) != set;
    EXPECT_EQ(wrong, 0) << "every device pixel of the cell is set, none blended";
    // The grid lines on either side stay two device pixels of background.
    for (const QPoint line : {QPoint(right, top), QPoint(right + 1, top), QPoint(left, bottom), QPoint(left, bottom + 1)})
        EXPECT_NE(sharp.pixel(line) & 0xFFFFFFu, set) << line.x() << "," << line.y();
}

} // namespace
} // namespace rastelo::test
