// SPDX-License-Identifier: GPL-3.0-or-later
// The overview window through the real window: the whole file in strips,
// grey levels for a big file, the outline after scrolling, a click that
// moves the view, and an edit that shows at once.
#include "Overview.h"
#include "OverviewModel.h"
#include "WindowFixture.h"

namespace rastelo::test {
namespace {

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
    const auto place = small.PlaceOf(513);
    EXPECT_EQ(place.X, 8 + OverviewModel::Gap);
    EXPECT_EQ(place.Y, 1);
    EXPECT_EQ(small.Levels()[static_cast<size_t>(place.Y * small.Width() + place.X + 7)], 0);
    EXPECT_EQ(small.OffsetAt(place.X + 3, place.Y), 513);
    EXPECT_EQ(small.OffsetAt(8, 0), std::nullopt) << "a gap";

    OverviewModel big;
    std::vector<uint8_t> many(OverviewModel::StripRows * OverviewModel::MaxStrips * 4, 0);
    many[0] = many[1] = 0xFF; // rows of four bytes: half of the first row's bits set
    big.Build(many);
    EXPECT_EQ(big.BytesPerRow(), 4);
    EXPECT_EQ(big.Levels()[0], 255 - 2 * 255 / 4);
    EXPECT_EQ(big.Levels()[static_cast<size_t>(big.Width())], 0xFF);
    many[5] = 0xFF;
    big.Update(many, 5);
    EXPECT_EQ(big.Levels()[static_cast<size_t>(big.Width())], 255 - 255 / 4);
}

class OverviewWindow : public WindowTest {
protected:
    Overview* Shown() { return Form->OverviewWindow; }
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
    const int32_t top = Offset(0);
    const auto place = Shown()->Model().PlaceOf(top);
    const QImage picture = Shown()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(Overview::Margin + place.X - 1, Overview::Margin + place.Y + 1), QColor(Qt::red))
        << "outline at " << top;
    const auto before = Shown()->Model().PlaceOf(0);
    EXPECT_NE(picture.pixelColor(Overview::Margin + before.X - 1, Overview::Margin + before.Y + 1), QColor(Qt::red))
        << "the rows left behind are not outlined";

    // A click moves the selected column there.
    const auto target = Shown()->Model().PlaceOf(2000);
    QTest::mouseClick(Shown(), Qt::LeftButton, {}, QPoint(Overview::Margin + target.X + 2, Overview::Margin + target.Y));
    EXPECT_EQ(Position(), 2000);
    EXPECT_EQ(Offset(0), 2000);

    Key(Qt::Key_F2);
    EXPECT_FALSE(Shown()->isVisible());
    EXPECT_FALSE(Form->Overview1->Checked());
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
