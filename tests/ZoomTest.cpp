// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom: its steps and the geometry it gives on plain data, then through
// the window: the keys, the cells, a click, Page Down, the zoom kept across
// a restart and the line where a short file ends.
#include "StatusLine.h"
#include "WindowFixture.h"
#include "WindowZoom.h"
#include "Zoom.h"

#include <sys/stat.h>

namespace rastelo::test {
namespace {

TEST(ZoomSteps, GoUpAndDownThroughTheStepsAndStayAtTheEnds)
{
    const std::vector<std::array<int32_t, 3>> cases = {
        // zoom, in, out
        {1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {4, 6, 3}, {6, 8, 4}, {8, 8, 6}, {5, 6, 4},
    };
    for (const auto& [zoom, in, out] : cases) {
        EXPECT_EQ(ZoomIn(zoom), in) << zoom;
        EXPECT_EQ(ZoomOut(zoom), out) << zoom;
    }
    EXPECT_EQ(ValidZoom(5), 1);
    EXPECT_EQ(ValidZoom(0), 1);
    EXPECT_EQ(ValidZoom(8), 8);
}

TEST(ZoomGeometry, EveryCellZTimesAsLargeWithOnePixelLines)
{
    struct Case {
        int32_t zoom;
        bool stretch;
        int32_t cellWidth, rowHeight;
    };
    const std::vector<Case> cases = {
        {1, false, 12, 12}, {1, true, 24, 12}, {3, false, 36, 34}, {3, true, 72, 34}, {8, false, 96, 89},
    };
    constexpr int32_t margin = 30; // four address digits at zoom 1
    for (const Case& c : cases) {
        ViewSettings view;
        view.ByteWidth = 2;
        ApplyZoom(view, c.zoom, c.stretch);
        EXPECT_EQ(view.CellWidth, c.cellWidth) << c.zoom;
        EXPECT_EQ(view.RowHeight, c.rowHeight) << c.zoom;
        const Geometry geo = GeometryOf(view, margin);
        EXPECT_EQ(geo.MarginWidth, margin * c.zoom);
        const Rect cell = geo.Cell(1, 2, 3);
        EXPECT_EQ(cell.Width(), c.cellWidth);
        EXPECT_EQ(cell.Height(), c.rowHeight - 1) << "cells are 11 z high";
        // The centre of that cell hits it; a pixel left of its grid line, the cell before.
        const auto hit = HitTest(geo, view.ByteWidth, 1000, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->ScreenPosition, 1);
        EXPECT_EQ(hit->BitCell, 2);
        EXPECT_EQ(hit->Row, 3);
        EXPECT_EQ(HitTest(geo, view.ByteWidth, 1000, cell.Left - 2, cell.Top)->BitCell, 1);
        EXPECT_FALSE(HitTest(geo, view.ByteWidth, 1000, margin * c.zoom - 1, cell.Top)) << "the margin grows too";
        EXPECT_EQ(VisibleRows(310, view.RowHeight), 310 / c.rowHeight);
        EXPECT_EQ(FittedOuterWidth(view.ByteWidth, view.CellWidth, geo.MarginWidth),
                  2 * 8 * (c.cellWidth + 1) + margin * c.zoom + 26);
    }
}

class Zooming : public WindowTest {
protected:
    static std::vector<uint8_t> Counting(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 37 + 5);
        return bytes;
    }
    Colour Pixel(int x, int y) const { return Form->Client->Pixels().pixel(x, y) & 0xFFFFFFu; }
    // Whether the grid line under row r of screen position s is the wrap line.
    bool WrapLineUnder(int s, int r) const
    {
        const Rect cell = GeometryOf(Form->View, Form->Doc.MarginWidth).Cell(s, 3, r);
        return Pixel(cell.Left, cell.Bottom) == clWrap;
    }
};

TEST_F(Zooming, KeysStepTheZoomAndTheCellsShowTheBytes)
{
    const auto bytes = Counting(0x400);
    StartWith(bytes);
    const int widthAtOne = Form->width();
    Key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Form->View.Zoom, 2);
    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(Form->View.Zoom, 3);
    EXPECT_EQ(Form->View.CellWidth, 36);
    EXPECT_EQ(Form->View.RowHeight, 34);
    EXPECT_GT(Form->width(), widthAtOne) << "the window is fitted to the wider grid";
    for (int r = 0; r < Form->VisibleRows(); ++r)
        EXPECT_EQ(ShownByte(0, r), bytes[static_cast<size_t>(r)]) << "row " << r;

    // The address text grew with the rows: it reaches lower than at 1.
    const Rect margin = GeometryOf(Form->View, Form->Doc.MarginWidth).Margin(0);
    int lowestText = -1;
    for (int y = margin.Top; y < margin.Bottom; ++y)
        for (int x = 0; x < margin.Right; ++x)
            if (Pixel(x, y) == Form->Colours().WindowText)
                lowestText = y;
    EXPECT_GT(lowestText, 12);

    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Form->View.Zoom, 2);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Form->View.Zoom, 1);
    EXPECT_EQ(Form->View.RowHeight, 12);
    EXPECT_EQ(Form->width(), widthAtOne);
    EXPECT_FALSE(Form->Zoomout1->isEnabled());
}

TEST_F(Zooming, AClickChangesTheBitUnderThePointerAndPageDownMovesAZoomedPage)
{
    StartWith(std::vector<uint8_t>(0x400, 0));
    Form->Zoom().Set(3);
    Key(Qt::Key_T, Qt::ControlModifier); // Stretch doubles the zoomed width
    EXPECT_EQ(Form->View.CellWidth, 72);
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 5, 4));
    EXPECT_EQ(Bytes()[4], 0x04);
    EXPECT_EQ(ShownByte(0, 4), 0x04);
    const int rows = Form->VisibleRows();
    EXPECT_EQ(rows, Form->ClientHeight() / 34);
    EXPECT_GT(rows, 310 / 34) << "the window grew to keep its rows in sight";
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Position(), rows);
    // The status bar names the byte under the pointer at the zoom.
    QTest::mouseMove(Form->Client, CellCentre(0, 0, 2));
    const QString expected = QString::asprintf("%04X bit 7", rows + 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->Status->FullText().startsWith(expected); }, 5000))
        << Form->Status->FullText().toStdString();
}

TEST_F(Zooming, TheZoomIsRememberedAcrossARestart)
{
    StartWith(Counting(0x100));
    Key(Qt::Key_Equal, Qt::ControlModifier);
    Key(Qt::Key_Equal, Qt::ControlModifier);
    Key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Form->View.Zoom, 4);
    Form.reset();
    Start({"rastelo", Path});
    EXPECT_EQ(Form->View.Zoom, 4);
    EXPECT_EQ(Form->View.RowHeight, 45);
    EXPECT_EQ(ShownByte(0, 1), Counting(0x100)[1]);
}

// A start takes the stored zoom without writing the settings file anew;
// a zoom that was never stored, or is not one of the steps, is stored as
// the step it is taken for.
TEST_F(Zooming, AStartWritesTheZoomOnlyWhereTheStoredOneIsNoStep)
{
    struct Case {
        const char* Stored;
        QVariant Value;
        int32_t Taken;
        bool Written;
    };
    for (const Case& c : {Case{"a step", 4, 4, false}, Case{"nothing", QVariant(), 1, true},
                          Case{"no step", 5, 1, true}, Case{"no number", QStringLiteral("x"), 1, true}}) {
        // A first start keeps whatever else a start remembers.
        QSettings().clear();
        Form = std::make_unique<TForm1>(&Dialogs);
        Form.reset();
        {
            QSettings settings;
            if (c.Value.isValid())
                settings.setValue(QStringLiteral("view/zoom"), c.Value);
            else
                settings.remove(QStringLiteral("view/zoom"));
            // A key of its own, so that the file exists in every case.
            settings.setValue(QStringLiteral("test/kept"), 1);
        }
        const std::string file = QSettings().fileName().toStdString();
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0) << file;
        Form = std::make_unique<TForm1>(&Dialogs);
        EXPECT_EQ(Form->View.Zoom, c.Taken) << "stored: " << c.Stored;
        Form.reset();
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0) << file;
        const bool written = after.st_ino != before.st_ino || after.st_mtim.tv_sec != before.st_mtim.tv_sec
                             || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
        EXPECT_EQ(written, c.Written) << "stored: " << c.Stored;
        EXPECT_EQ(QSettings().value(QStringLiteral("view/zoom")).toInt(), c.Taken) << "stored: " << c.Stored;
    }
}

TEST_F(Zooming, ALineMarksWhereAColumnGoesOnFromTheFilesStart)
{
    // Six bytes in rows of 12 pixels: the line lies under every sixth row.
    StartWith(Counting(6));
    Key(Qt::Key_W, Qt::ControlModifier); // two columns
    Key(Qt::Key_Tab);
    Key(Qt::Key_Down); // the second column starts at 1
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(WrapLineUnder(0, r), r % 6 == 5) << "row " << r;
        EXPECT_EQ(WrapLineUnder(1, r), r % 6 == 4) << "row " << r;
    }
    // In Descend the row showing byte 0 is followed by the last byte.
    Key(Qt::Key_D, Qt::ControlModifier);
    const int32_t top = ByteOffsetAt(Form->View, true, 6, 0, 0);
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(WrapLineUnder(0, r), (top - r) % 6 == 0) << "row " << r;
    // Invert does not hide it; a one-byte file has one under every row, at every zoom.
    Key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(WrapLineUnder(1, 0) || WrapLineUnder(1, 1) || WrapLineUnder(1, 2) || WrapLineUnder(1, 3)
                || WrapLineUnder(1, 4) || WrapLineUnder(1, 5));
    const std::string one = Dir.Write("one.bin", {0x81});
    Form.reset();
    Start({"rastelo", one});
    Form->Zoom().Set(6);
    for (int r = 0; r + 1 < Form->VisibleRows(); ++r)
        EXPECT_TRUE(WrapLineUnder(0, r)) << "row " << r;
}

// Zoom keeps the window on the screen: a step that cannot fit is refused
// with the reason, a change of columns that would not fit lowers the zoom,
// and the window moves back onto the screen when it grows.
TEST_F(Zooming, TheWindowFitsTheScreenAtEveryZoom)
{
    StartWith(Counting(0x400));
    const QRect area = Form->screen()->availableGeometry();
    auto onScreen = [&] {
        QApplication::processEvents();
        return area.contains(Form->frameGeometry());
    };
    for (int i = 0; i < 6; ++i)
        Key(Qt::Key_Equal, Qt::ControlModifier);
    const int32_t reached = Form->View.Zoom;
    EXPECT_LT(reached, 8) << "a screen of " << area.width() << " pixels has no room for zoom 8";
    EXPECT_LE(FittedWidthAt(Form->View, reached, false, Form->Doc.MarginWidth), area.width());
    EXPECT_TRUE(Form->Status->FullText().contains(QString("Zoom %1 does not fit").arg(ZoomIn(reached))))
        << Form->Status->FullText().toStdString();
    EXPECT_TRUE(onScreen());

    // Six columns at this zoom cannot fit: the zoom goes down and says so.
    Form->N6->trigger();
    EXPECT_LT(Form->View.Zoom, reached);
    EXPECT_LE(FittedWidthAt(Form->View, Form->View.Zoom, false, Form->Doc.MarginWidth), area.width());
    EXPECT_TRUE(Form->Status->FullText().contains(QString("Zoom lowered to %1").arg(Form->View.Zoom)))
        << Form->Status->FullText().toStdString();
    EXPECT_TRUE(onScreen());

    // At zoom 1 the widths are as they always were.
    Key(Qt::Key_0, Qt::ControlModifier);
    Form->N6->trigger();
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(Form->View.Zoom, 1);
    EXPECT_EQ(Form->View.ByteWidth, 6);
}

} // namespace
} // namespace rastelo::test
