// SPDX-License-Identifier: GPL-3.0-or-later
// The overview window through the real window: the whole file in strips,
// grey levels for a big file, the outline after scrolling, a click that
// moves the view, and an edit that shows at once.
#include "Overview.h"
#include "OverviewModel.h"
#include "WindowFixture.h"

namespace rastelo::test {
namespace {

// Checks the overview at three levels: the pixel levels and layout of OverviewModel, the
// arithmetic of OverviewPlace, and the live window driven by keys and mouse clicks. The window
// tests that look at pixels or click on the overview find their spot through the model's PlaceOf,
// shifted by Overview::Margin, so they rest on the layout that the first test pins down. A file
// has to be loaded with StartWith before F2 shows the overview; a second F2 hides it again.
TEST(OverviewModel, OneRowAByteOrGreyForTheShareOfSetBits)
{
    OverviewModel small;
    std::vector<uint8_t> bytes(4096, 0);
    bytes[0] = 0x80;
    bytes[513] = 0x01;
    small.Build(bytes);
    EXPECT_EQ(small.Width(), 8 * 8 + 7 * OverviewModel::Gap) << "a 4 KiB cartridge in 8 strips";
    EXPECT_EQ(small.Levels()[0], 0);
    EXPECT_EQ(small.Levels()[1], 0xFF);
    // 4096 bytes in 8 strips make 512 rows a strip, so offset 513 is row 1 of the second strip,
    // whose left edge lies one strip of 8 pixels and one gap in.
    const auto place = small.PlaceOf(513);
    EXPECT_EQ(place.X, 8 + OverviewModel::Gap);
    EXPECT_EQ(place.Y, 1);
    // Levels runs row by row over the full width, gaps included; + 7 picks the rightmost pixel of
    // the byte, the one that 0x01 sets.
    EXPECT_EQ(small.Levels()[static_cast<size_t>(place.Y * small.Width() + place.X + 7)], 0);
    EXPECT_EQ(small.OffsetAt(place.X + 3, place.Y), 513);
    EXPECT_EQ(small.OffsetAt(8, 0), std::nullopt) << "a gap";

    OverviewModel big;
    // Four times as many bytes as there are rows in all strips together, so a row has to stand for
    // four bytes.
    std::vector<uint8_t> many(OverviewModel::StripRows * OverviewModel::MaxStrips * 4, 0);
    many[0] = many[1] = 0xFF; // rows of four bytes: half of the first row's bits set
    big.Build(many);
    EXPECT_EQ(big.BytesPerRow(), 4);
    // 2 * 255 / 4 is 127 in integer arithmetic, which leaves a level of 128.
    EXPECT_EQ(big.Levels()[0], 255 - 2 * 255 / 4);
    EXPECT_EQ(big.Levels()[static_cast<size_t>(big.Width())], 0xFF);
    many[5] = 0xFF;
    // Byte 5 belongs to the second row, bytes 4 to 7. The buffer is changed before Update is told
    // the offset; one full byte in four then gives 255 - 63 = 192.
    big.Update(many, 5);
    EXPECT_EQ(big.Levels()[static_cast<size_t>(big.Width())], 255 - 255 / 4);
}

// Beside the main window where the screen has room, else over its edge,
// always wholly on the screen.
TEST(OverviewPlacement, BesideTheWindowOrOverItsEdgeAndAlwaysOnTheScreen)
{
    const ScreenRect screen{0, 0, 1600, 1000};
    struct Case {
        const char* name;
        ScreenRect main;
        int32_t width, height;
        ScreenPoint expected;
    };
    // The expected points hold 8 pixels between the windows: 100 + 251 + 8 = 359 on the right,
    // 1000 - 8 - 709 = 283 on the left. With the main window at 700, the right side would end at
    // 1668 and the left side begin at -17, so the overview is pushed back to 1600 - 709 = 891.
    const Case cases[] = {
        {"room on the right", {100, 50, 251, 356}, 709, 520, {359, 50}},
        {"room only on the left", {1000, 50, 251, 356}, 709, 520, {283, 50}},
        {"room on neither side", {700, 50, 251, 356}, 709, 520, {891, 50}},
        {"low on the screen", {100, 800, 251, 356}, 709, 520, {359, 480}},
        {"wider than the screen", {100, 50, 251, 356}, 1700, 520, {0, 50}},
        {"a window off the screen's top", {100, -40, 251, 356}, 200, 520, {359, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverviewPlace(c.main, c.width, c.height, screen), c.expected) << c.name;
}

TEST(OverviewPlacement, NeverWiderThanTheRoomGiven)
{
    OverviewModel model;
    const std::vector<uint8_t> bytes(size_t{64} << 20, 0x5A);
    // A room of 5 is narrower than a single strip; one strip is kept all the same, hence the max
    // in the bound.
    for (const int32_t room : {1600 - 24, 600, 100, 5}) {
        model.Build(bytes, OverviewModel::StripsWithin(room));
        EXPECT_LE(model.Width(), std::max(room, OverviewModel::StripWidth)) << room;
        const auto last = model.PlaceOf(static_cast<int32_t>(bytes.size() - 1));
        EXPECT_LE(last.X + OverviewModel::StripWidth, model.Width()) << room << ": the whole file is laid out";
    }
}

class OverviewWindow : public WindowTest {
protected:
    Overview* Shown() { return Form->OverviewWindow; }
    // The colour of one pixel of the byte at offset, bit 0 being the leftmost. It holds for files
    // drawn one byte a row. Each call grabs the widget anew, so it shows the state after the
    // latest edit.
    QColor At(int32_t offset, int bit = 0)
    {
        const auto place = Shown()->Model().PlaceOf(offset);
        return Shown()->grab().toImage().pixelColor(Overview::Margin + place.X + bit, Overview::Margin + place.Y);
    }
};

TEST_F(OverviewWindow, ShowsTheFileOutlinesTheRowsAndFollowsEdits)
{
    StartWith(std::vector<uint8_t>(4096, 0));
    Key(Qt::Key_F2);
    ASSERT_TRUE(Shown()->isVisible());
    EXPECT_TRUE(Form->Overview1->Checked());
    EXPECT_EQ(At(600), QColor(Qt::white));

    // An edit shows at once.
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 3));
    EXPECT_EQ(At(3, 0), QColor(Qt::black));

    // The outline follows the scrolling: just left of the first shown row's strip.
    for (int i = 0; i < 30; ++i)
        Key(Qt::Key_PageDown);
    // The top offset is read from the window, so the test does not depend on how many rows a page
    // scrolls.
    const int32_t top = Offset(0);
    const auto place = Shown()->Model().PlaceOf(top);
    const QImage picture = Shown()->grab().toImage();
    // The pixel left of a strip lies in the margin or in a gap, where no bit is drawn, so red
    // there can only come from the outline.
    EXPECT_EQ(picture.pixelColor(Overview::Margin + place.X - 1, Overview::Margin + place.Y + 1), QColor(Qt::red))
        << "outline at " << top;
    const auto before = Shown()->Model().PlaceOf(0);
    EXPECT_NE(picture.pixelColor(Overview::Margin + before.X - 1, Overview::Margin + before.Y + 1), QColor(Qt::red))
        << "the rows left behind are not outlined";

    // A click moves the selected column there.
    const auto target = Shown()->Model().PlaceOf(2000);
    // With one byte a row, a click on any of the strip's eight pixels names offset 2000 exactly.
    QTest::mouseClick(Shown(), Qt::LeftButton, {}, QPoint(Overview::Margin + target.X + 2, Overview::Margin + target.Y));
    EXPECT_EQ(Position(), 2000);
    EXPECT_EQ(Offset(0), 2000);

    Key(Qt::Key_F2);
    EXPECT_FALSE(Shown()->isVisible());
    EXPECT_FALSE(Form->Overview1->Checked());
}

TEST_F(OverviewWindow, StaysOnTheScreenAndFollowsTheWindow)
{
    StartWith(CountingBytes(32768)); // 64 strips: the widest overview
    const QRect available = Form->screen()->availableGeometry();
    // Only about 40 pixels stay free on the right, too few for 64 strips, so the overview cannot
    // simply sit there.
    Form->move(available.right() - Form->frameGeometry().width() - 40, available.top() + 20);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Shown()->isVisible());
    auto onScreen = [&] { return available.contains(Shown()->frameGeometry()); };
    EXPECT_TRUE(onScreen()) << "at " << Shown()->x() << " on a screen " << available.width() << " wide";
    const QPoint before = Shown()->pos();
    Form->move(available.left() + 10, available.top() + 60);
    // Move events may arrive later through the event loop, so the test waits for the new position
    // instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown()->pos() != before; }, 1000)) << "it moves with the window";
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(Shown()->frameGeometry().top(), Form->frameGeometry().top());
}

TEST_F(OverviewWindow, ClosesWithTheMainWindow)
{
    StartWith(CountingBytes(300));
    Key(Qt::Key_F2);
    ASSERT_TRUE(Shown()->isVisible());
    Form->close();
    EXPECT_FALSE(Shown()->isVisible());
}

} // namespace
} // namespace rastelo::test
