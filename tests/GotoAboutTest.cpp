// SPDX-License-Identifier: GPL-3.0-or-later
// The go-to box and the about box.
#include "AboutBox.h"
#include "AppIcon.h"
#include "Version.h"
#include "WindowFixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace rastelo {
namespace {

using test::CountingBytes;
using test::WindowTest;

// Drives the go-to box by keyboard with a scripted answer, then reads the scroll position, the
// drawn bytes and the recorded prompts and messages. No test touches a real input box.
class Goto : public WindowTest {
protected:
    // Passing nullopt stands for Cancel, which is not the same as "": an empty text is an answer
    // and gets refused as invalid.
    void GoTo(const std::optional<std::string>& typed)
    {
        // The answer has to be in place before Ctrl+G, since nothing is typed afterwards.
        Dialogs.InputTexts = {typed};
        Key(Qt::Key_G, Qt::ControlModifier);
    }
};

TEST_F(Goto, ScrollsTheSelectedColumnToATypedOffset)
{
    StartWith(CountingBytes(0x200));
    GoTo("1f");
    EXPECT_EQ(Dialogs.InputPrompts, std::vector<std::string>{"Goto|Goto offset (Hex):|0000"});
    EXPECT_EQ(Position(), 0x1F);
    EXPECT_EQ(ShownByte(0, 0), 0x1F);
    // Leading zeros up to eight digits are accepted, so this is offset 0x10.
    GoTo("00000010");
    EXPECT_EQ(ShownByte(0, 0), 0x10);
    EXPECT_TRUE(Dialogs.Invalids.empty());
}

TEST_F(Goto, InvalidOffsetsLeaveTheView)
{
    StartWith(CountingBytes(0x200));
    // Starting away from 0 and from 0x10 makes a wrong jump show, such as "$10" or " 10" being
    // read as 10.
    GoTo("40");
    // "200" is the file's size, one past the last valid offset 0x1FF; "100000000" needs 33 bits,
    // and "FFFFFFFF" would be -1 in a signed 32-bit number.
    for (const char* typed : {"200", "-1", "$10", " 10", "", "100000000", "FFFFFFFF", "1 0", "0x10"}) {
        Dialogs.Invalids.clear();
        GoTo(typed);
        EXPECT_EQ(Dialogs.Invalids, std::vector<std::string>{"Invalid offset."}) << '"' << typed << '"';
        EXPECT_EQ(Position(), 0x40) << typed;
    }
}

TEST_F(Goto, CancelKeepsTheView)
{
    StartWith(CountingBytes(0x200));
    GoTo("1a0");
    GoTo(std::nullopt);
    EXPECT_EQ(Dialogs.InputPrompts.back(), "Goto|Goto offset (Hex):|01A0");
    EXPECT_EQ(Position(), 0x1A0);
    EXPECT_TRUE(Dialogs.Invalids.empty());
}

TEST_F(Goto, DescendingTheTypedOffsetIsTheTopRow)
{
    StartWith(CountingBytes(0x1000));
    Key(Qt::Key_D, Qt::ControlModifier);
    GoTo("100");
    // Descending positions count from the file's end: 0x1000 - 1 - 0x100 = 0xEFF. The rows below
    // then show falling offsets 0xFF and 0xFE.
    EXPECT_EQ(Position(), 0xEFF);
    EXPECT_EQ(ShownByte(0, 0), 0x00);
    EXPECT_EQ(ShownByte(0, 1), 0xFF);
    EXPECT_EQ(ShownByte(0, 2), 0xFE);
    GoTo(std::nullopt);
    EXPECT_EQ(Dialogs.InputPrompts.back(), "Goto|Goto offset (Hex):|0100") << "the default is the top row's offset";
}

TEST_F(Goto, NearTheEndTheViewStopsAtMax)
{
    StartWith(CountingBytes(0x200));
    GoTo("1F5");
    // With 25 rows in view the last position is 512 - 25 = 487 (0x1E7), so the typed 0x1F5 (501)
    // is valid but held back to 487, where the byte is 0xE7.
    EXPECT_EQ(Position(), 0x200 - 25);
    EXPECT_EQ(ShownByte(0, 0), (0x200 - 25) % 256);
}

// The width follows the size, not the last offset: 0xFFFF would still fit in four digits, yet a
// file of 0x10000 bytes gets eight.
TEST_F(Goto, ALargeFileShowsEightDigits)
{
    StartWith(CountingBytes(0x10000));
    GoTo(std::nullopt);
    EXPECT_EQ(Dialogs.InputPrompts.back(), "Goto|Goto offset (Hex):|00000000");
}

class About : public WindowTest {};

TEST_F(About, AFreshBoxEveryTime)
{
    Start();
    std::vector<QPointer<QDialog>> shown;
    // The checks run inside the callback because the box exists only while it is being executed.
    Dialogs.OnExec = [&](QDialog& box) {
        shown.emplace_back(&box);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(box.size(), QSize(210, 137));
        auto* product = box.findChild<QLabel*>(QStringLiteral("ProductName"));
        EXPECT_EQ(product->text(), QStringLiteral("Rastelo"));
        EXPECT_EQ(product->geometry(), QRect(54, 11, 125, 24));
        auto* version = box.findChild<QLabel*>(QStringLiteral("VersionLabel"));
        EXPECT_EQ(version->text(), QStringLiteral("Version ") + QString::fromLatin1(Version));
        EXPECT_EQ(version->geometry(), QRect(54, 36, 125, 13));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Copyright"))->pos(), QPoint(34, 81));
        auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
        EXPECT_EQ(ok->geometry(), QRect(58, 103, 90, 26));
        EXPECT_TRUE(ok->isDefault());
    };
    Form->About1->trigger();
    Form->About1->trigger();
    EXPECT_EQ(Dialogs.ExecCount, 2);
    ASSERT_EQ(shown.size(), 2u);
    // A QPointer turns null when its object is destroyed, so this tells a deleted box from one
    // merely hidden.
    EXPECT_TRUE(shown[0].isNull() && shown[1].isNull()) << "each box is gone once closed";
}

TEST_F(About, OkEnterSpaceAndTheCloseBoxCloseItEscDoesNot)
{
    for (const char* how : {"Esc", "Enter", "Space", "OK", "close box"}) {
        TAboutBox box(nullptr);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        const std::string way = how;
        // Enter is sent to the box itself, so it works only through the default button, while
        // Space goes straight to the OK button.
        if (way == "Esc")
            QTest::keyClick(&box, Qt::Key_Escape);
        else if (way == "Enter")
            QTest::keyClick(&box, Qt::Key_Return);
        else if (way == "Space")
            QTest::keyClick(box.OKButton, Qt::Key_Space);
        else if (way == "OK")
            QTest::mouseClick(box.OKButton, Qt::LeftButton);
        else
            box.close();
        EXPECT_EQ(box.isVisible(), way == "Esc") << how;
        // Closing by the close box is left out because it does not go through OK, so no Accepted
        // result is expected.
        if (way != "Esc" && way != "close box") {
            EXPECT_EQ(box.result(), QDialog::Accepted) << how;
        }
    }
}

// Every size of the installed icon is crisp: only the design's colours, no
// blends, and each cell of the sprite readable at its centre.
TEST(AppIconSizes, EverySizeIsDrawnAtWholePixels)
{
    constexpr uint8_t sprite[8] = {0x18, 0x3C, 0x7E, 0xDB, 0xFF, 0x24, 0x5A, 0xA5};
    const QImage design = AppIconImage();
    const QList<QRgb> colours = design.colorTable();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(RASTELO_ICON_FOLDER "/%1x%1/apps/rastelo.png").arg(size);
        const QImage icon = QImage(file).convertToFormat(QImage::Format_RGB32);
        // An icon that fails to load has size 0x0 and stops here too.
        ASSERT_EQ(icon.size(), QSize(size, size)) << file.toStdString();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_TRUE(colours.contains(icon.pixel(x, y))) << size << ": a blended pixel at " << x << "," << y;
        // Cell edges are multiples of size / 8 rounded to the nearest pixel. At size 22 the first
        // three cells end before 3, 6 and 8 (from 2.75, 5.5 and 8.25), so x is 2, 5 and 7.
        for (int row = 0; row < 8; ++row)
            for (int cell = 0; cell < 8; ++cell) {
                // The cell's last pixel, after its gap; the frame's right and
                // bottom lines lie over the last cells' last pixels.
                const int x = ((cell + 1) * size + 4) / 8 - 1, y = ((row + 1) * size + 4) / 8 - 1;
                // Cell 7 ends at size - 1 for every size, so the last row and column are skipped
                // and 49 of the 64 cells are compared.
                if (x == size - 1 || y == size - 1)
                    continue;
                const bool set = sprite[row] & (0x80 >> cell);
                // The indices tie this test to the order of the design's colour table; reordering
                // it fails here even if the picture looks the same.
                EXPECT_EQ(icon.pixel(x, y), colours[set ? 4 : 15]) << size << ": cell " << cell << " of row " << row;
            }
    }
}

TEST_F(About, TheIconIsDrawnAtItsPlace)
{
    const QImage icon = AppIconImage();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_LE(icon.colorCount(), 16);
    TAboutBox box(nullptr);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QImage shown = box.grab().toImage();
    // Alpha is masked off so that only colour counts. Positions in the grab are taken as logical
    // ones, which needs a device pixel ratio of 1.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(shown.pixel(18 + x, 12 + y) & 0xFFFFFF, icon.pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

} // namespace
} // namespace rastelo
