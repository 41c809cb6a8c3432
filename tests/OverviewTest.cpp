// SPDX-License-Identifier: GPL-3.0-or-later
// The overview window through the real window: the whole file in strips,
// grey levels for a big file, the outline after scrolling, a click that
// moves the view, and an edit that shows at once.
#include "FileIo.h"
#include "Overview.h"
#include "OverviewModel.h"
#include "WindowFixture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace rastelo::test {
namespace {

// Tests the small picture of a whole file, first as bare OverviewModel and then in the running
// window. Build turns bytes into grey levels, and PlaceOf and OffsetAt translate between a byte
// and its pixel. Files near 2 GiB come from SparseFile, which maps them instead of filling memory.
// The window tests share one fixture: StartWith loads bytes, F2 opens the overview, and colours
// are read from a grab at the model's coordinates plus Overview::Margin.
TEST(OverviewModel, OneRowAByteOrGreyForTheShareOfSetBits)
{
    OverviewModel small;
    std::vector<uint8_t> bytes(4096, 0);
    // Only the leftmost bit of byte 0 and the rightmost of byte 513 are set, so a flipped row
    // shows up. At one byte a row and 512 rows a strip, 513 is row 1 of strip 1.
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
    // A pixel stands for one bit position across the row's four bytes. Two of them have it set,
    // and 2 * 255 / 4 is 127 in integers, so the level is 128.
    EXPECT_EQ(big.Levels()[0], 255 - 2 * 255 / 4);
    EXPECT_EQ(big.Levels()[static_cast<size_t>(big.Width())], 0xFF);
    // Byte 5 is in the second row, bytes 4 to 7, whose first pixel has index Width(). One byte of
    // four set gives 255 - 63 = 192.
    many[5] = 0xFF;
    big.Update(many, 5);
    EXPECT_EQ(big.Levels()[static_cast<size_t>(big.Width())], 255 - 255 / 4);
}

// A sparse file of `size` bytes, all clear but its last pixel row's bytes,
// which are all set; mapped read-only, as the file's bytes for the overview.
class SparseFile {
public:
    // A step that fails, a short write included, returns early and leaves bytes_ empty, the sign
    // of failure the test looks for. ftruncate makes the file read as zeros without writing them,
    // so only the set bytes are written.
    SparseFile(const TempDir& dir, int64_t size, int64_t setFrom)
    {
        const std::string path = dir.File("huge.bin");
        fd_ = ::open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
        if (fd_ < 0 || ::ftruncate(fd_, size) != 0)
            return;
        const std::vector<char> set(static_cast<size_t>(size - setFrom), static_cast<char>(0xFF));
        if (::pwrite(fd_, set.data(), set.size(), setFrom) != static_cast<ssize_t>(set.size()))
            return;
        void* map = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd_, 0);
        if (map != MAP_FAILED)
            bytes_ = {static_cast<const uint8_t*>(map), static_cast<size_t>(size)};
    }
    // bytes_ is filled only after a successful mapping, so it tells whether there is one to undo.
    // Views from Bytes() end with this object.
    ~SparseFile()
    {
        if (!bytes_.empty())
            ::munmap(const_cast<uint8_t*>(bytes_.data()), bytes_.size());
        if (fd_ >= 0)
            ::close(fd_);
    }
    std::span<const uint8_t> Bytes() const { return bytes_; }

private:
    int fd_ = -1;
    std::span<const uint8_t> bytes_;
};

// Files near the largest the program opens: every sum of a size and a row's
// bytes runs past 32 bits.
TEST(OverviewModel, FilesUpToTheLargestThatOpensAreLaidOutWhole)
{
    // At 2147450000 bytes a row holds 65535; their sum, 2147515535, exceeds the signed 32-bit
    // limit of 2147483647.
    for (const int64_t size : {int64_t{2147450000}, MaxFileSize - 1}) {
        TempDir dir;
        // A file this large fills all 64 strips of 512 rows.
        constexpr int64_t rows = int64_t{OverviewModel::MaxStrips} * OverviewModel::StripRows;
        // Rounded up so that the 32768 rows hold the whole file. For the first size the last row
        // starts at 32767 * 65535 = 2147385345 and has only 64655 bytes, yet it must still come
        // out fully dark.
        const auto perRow = static_cast<int32_t>((size + rows - 1) / rows);
        const int64_t lastRow = (size - 1) / perRow * perRow;
        // Declared after dir but before the model and the window, so the mapping outlives both and
        // is undone before dir is destroyed.
        const SparseFile file(dir, size, lastRow);
        if (file.Bytes().empty())
            GTEST_SKIP() << "cannot make and map a sparse file of " << size << " bytes in " << dir.Path();

        OverviewModel model;
        ASSERT_NO_THROW(model.Build(file.Bytes())) << size;
        EXPECT_EQ(model.BytesPerRow(), perRow) << size;
        constexpr int32_t pitch = OverviewModel::StripWidth + OverviewModel::Gap;
        EXPECT_EQ(model.Width(), OverviewModel::MaxStrips * pitch - OverviewModel::Gap) << size;
        EXPECT_EQ(model.Height(), OverviewModel::StripRows);
        const int32_t last = static_cast<int32_t>(size - 1);
        const auto end = model.PlaceOf(last);
        EXPECT_EQ(end.X, (OverviewModel::MaxStrips - 1) * pitch) << size;
        EXPECT_EQ(end.Y, OverviewModel::StripRows - 1) << size;
        auto level = [&](OverviewModel::Place place, int bit) {
            return model.Levels()[static_cast<size_t>(place.Y) * static_cast<size_t>(model.Width())
                                  + static_cast<size_t>(place.X + bit)];
        };
        for (int bit = 0; bit < 8; ++bit) {
            EXPECT_EQ(level(end, bit), 0) << size << ": the last row is all set";
            EXPECT_EQ(level(model.PlaceOf(static_cast<int32_t>(lastRow - 1)), bit), 0xFF) << size;
            EXPECT_EQ(level(model.PlaceOf(0), bit), 0xFF) << size;
        }
        // A pixel covers many bytes here, so even the row's rightmost one answers with the offset
        // of the row's first byte.
        EXPECT_EQ(model.OffsetAt(end.X + 7, end.Y), static_cast<int32_t>(lastRow)) << size;

        // The window's outline of rows shown near the end that wrap to the
        // start: drawn at the last row and at the first.
        Overview overview(nullptr);
        overview.Build(file.Bytes());
        // Of the 400 bytes from last - 99, 100 run up to the end and 300 go on from offset 0.
        // Those fit in the picture's first row, so two lines further down there must be no red.
        overview.SetShown({{last - 99, 400}}, false, last + 1);
        const QImage picture = overview.grab().toImage();
        EXPECT_EQ(picture.pixelColor(Overview::Margin + end.X - 1, Overview::Margin + end.Y), QColor(Qt::red))
            << size << ": the rows up to the end";
        EXPECT_EQ(picture.pixelColor(Overview::Margin - 1, Overview::Margin), QColor(Qt::red))
            << size << ": the rows wrapped to the start";
        EXPECT_NE(picture.pixelColor(Overview::Margin - 1, Overview::Margin + 2), QColor(Qt::red)) << size;
    }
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
    // The windows stand 8 pixels apart: 100 + 251 + 8 = 359 on the right, 1000 - 709 - 8 = 283 on
    // the left. With the window at 700 neither side has room, so the overview ends at the screen's
    // edge, 1600 - 709 = 891. Likewise downwards, 1000 - 520 = 480.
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
    // A room of 5 is narrower than a strip, and one strip is still laid out, hence the maximum
    // below. Its 512 rows then take 131072 bytes each.
    for (const int32_t room : {1600 - 24, 600, 100, 5}) {
        model.Build(bytes, OverviewModel::StripsWithin(room));
        EXPECT_LE(model.Width(), std::max(room, OverviewModel::StripWidth)) << room;
        const auto last = model.PlaceOf(static_cast<int32_t>(bytes.size() - 1));
        EXPECT_LE(last.X + OverviewModel::StripWidth, model.Width()) << room << ": the whole file is laid out";
    }
}

// Lets a test name a byte and a bit instead of coordinates. At() grabs the window anew on each
// call, so it sees the latest edit.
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
    // Checked in the same picture: an outline added at the new place without removing the old one
    // would fail here.
    const auto before = Shown()->Model().PlaceOf(0);
    EXPECT_NE(picture.pixelColor(Overview::Margin + before.X - 1, Overview::Margin + before.Y + 1), QColor(Qt::red))
        << "the rows left behind are not outlined";

    // A click moves the selected column there.
    const auto target = Shown()->Model().PlaceOf(2000);
    // With one byte a row a click can hit offset 2000 exactly: strip 2000 / 512 = 3, row 464.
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
    Form->move(available.right() - Form->frameGeometry().width() - 40, available.top() + 20);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Shown()->isVisible());
    auto onScreen = [&] { return available.contains(Shown()->frameGeometry()); };
    EXPECT_TRUE(onScreen()) << "at " << Shown()->x() << " on a screen " << available.width() << " wide";
    const QPoint before = Shown()->pos();
    Form->move(available.left() + 10, available.top() + 60);
    // The overview may follow only after events are processed, so this waits up to a second for
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Shown()->pos() != before; }, 1000)) << "it moves with the window";
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(Shown()->frameGeometry().top(), Form->frameGeometry().top());
}

TEST_F(OverviewWindow, ClosesWithTheMainWindow)
{
    StartWith(CountingBytes(300));
    Key(Qt::Key_F2);
    // Without this, an overview that did not open would pass the last check.
    ASSERT_TRUE(Shown()->isVisible());
    Form->close();
    EXPECT_FALSE(Shown()->isVisible());
}

} // namespace
} // namespace rastelo::test
