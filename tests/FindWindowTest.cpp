// SPDX-License-Identifier: GPL-3.0-or-later
// Find..., Find next and Find previous through the window: the box, the
// scroll to each hit, the frame on screen, the status bar and the overview.
#include "FindBox.h"
#include "FindCommands.h"
#include "Overview.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <map>

namespace rastelo::test {
namespace {

class FindInWindow : public WindowTest {
protected:
    // 4 KiB of zeros with A9 00 85 02 at 0x100 and 0x800, and the same
    // bytes mirrored (95 00 A1 40) at 0xC00.
    void StartOnCode()
    {
        std::vector<uint8_t> bytes(4096, 0);
        for (const size_t at : {0x100u, 0x800u})
            std::copy_n(std::begin({uint8_t{0xA9}, uint8_t{0x00}, uint8_t{0x85}, uint8_t{0x02}}), 4, bytes.begin() + at);
        std::copy_n(std::begin({uint8_t{0x95}, uint8_t{0x00}, uint8_t{0xA1}, uint8_t{0x40}}), 4, bytes.begin() + 0xC00);
        StartWith(bytes);
    }

    FindBox* OpenBox(const QString& pattern)
    {
        QApplication::setActiveWindow(Form.get());
        Key(Qt::Key_F, Qt::ControlModifier);
        FindBox* box = Form->Find().Box();
        EXPECT_TRUE(box && box->isVisible());
        if (box)
            box->PatternField->setText(pattern);
        return box;
    }

    // Waits up to 5 s for what the window does after events.
    static bool Eventually(const std::function<bool()>& what) { return QTest::qWaitFor(what, 5000); }
    QString StatusText() const { return Form->Status->FullText(); }
    // Whether the byte in row r of screen position s is framed as a hit.
    bool Framed(int s, int r) const
    {
        const Rect cell = GeometryOf(Form->View, Form->Doc.MarginWidth).Cell(s, 0, r);
        return (Form->Client->Pixels().pixel(cell.Left, cell.Top) & 0xFFFFFFu) == clHit;
    }
    // The byte a framed row shows, read from its cells' centres.
    int CentreByte(int s, int r) const
    {
        int value = 0;
        for (int j = 0; j < 8; ++j)
            value = value << 1
                | ((Form->Client->Pixels().pixel(CellCentre(s, j, r)) & 0xFFFFFFu) == Form->Colours().WindowText);
        return value;
    }
    // F3 and Shift+F3 as the main window takes them.
    void Again(bool forward)
    {
        QApplication::setActiveWindow(Form.get());
        Key(Qt::Key_F3, forward ? Qt::NoModifier : Qt::ShiftModifier);
    }
};

TEST_F(FindInWindow, NextPreviousAndF3GoFromHitToHitAndRoundTheEnd)
{
    StartOnCode();
    FindBox* box = OpenBox("A9 00 85 02");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle(), "Find");
    QTest::mouseClick(box->NextButton, Qt::LeftButton);
    EXPECT_EQ(Position(), 0x100);
    EXPECT_EQ(ByteOffsetAt(Form->View, false, 4096, 0, 0), 0x100);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(Framed(0, r), r < 4) << "row " << r;
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Hit 1 of 2"); })) << StatusText().toStdString();
    EXPECT_TRUE(Form->OverviewWindow->isHidden());

    Again(true);
    EXPECT_EQ(Position(), 0x800);
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Hit 2 of 2"); })) << StatusText().toStdString();
    Again(true);
    EXPECT_EQ(Position(), 0x100);
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Search wrapped. Hit 1 of 2"); })) << StatusText().toStdString();
    Again(false);
    EXPECT_EQ(Position(), 0x800);
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Search wrapped. Hit 2 of 2"); })) << StatusText().toStdString();
    QTest::mouseClick(box->PreviousButton, Qt::LeftButton);
    EXPECT_EQ(Position(), 0x100);
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Hit 1 of 2"); })) << StatusText().toStdString();
}

TEST_F(FindInWindow, NothingFoundLeavesTheViewAndAnUnreadablePatternSaysWhy)
{
    StartOnCode();
    Key(Qt::Key_PageDown);
    const int32_t before = Position();
    FindBox* box = OpenBox("A9 00 85 03");
    ASSERT_TRUE(box);
    QTest::mouseClick(box->NextButton, Qt::LeftButton);
    EXPECT_EQ(Position(), before);
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Not found"); })) << StatusText().toStdString();
    EXPECT_TRUE(Dialogs.Errors.empty() && Dialogs.Invalids.empty() && Dialogs.Questions.empty());

    box->PatternField->setText("A9 G0");
    EXPECT_EQ(box->Message(), "Not a hex digit: G");
    EXPECT_FALSE(box->NextButton->isEnabled());
    EXPECT_FALSE(box->PreviousButton->isEnabled());
    box->PatternField->setText("?? ??");
    EXPECT_FALSE(box->Message().isEmpty());
    EXPECT_FALSE(box->NextButton->isEnabled());
    box->PatternField->setText("%1010xxxx");
    box->KindList->setCurrentIndex(1);
    EXPECT_TRUE(box->Message().isEmpty());
    EXPECT_TRUE(box->NextButton->isEnabled());
}

TEST_F(FindInWindow, InDescendTheHitsLastByteIsOnTopAndMirroredFormsAreNamed)
{
    StartOnCode();
    Key(Qt::Key_D, Qt::ControlModifier);
    FindBox* box = OpenBox("A9 00 85 02");
    ASSERT_TRUE(box);
    box->MirroredBox->setChecked(true);
    QApplication::setActiveWindow(Form.get());
    // Forward is towards the file's end, from the top row's byte.
    Again(true);
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Hit 1 of 3"); })) << StatusText().toStdString();
    EXPECT_EQ(ByteOffsetAt(Form->View, true, 4096, 0, 0), 0x103);
    EXPECT_EQ(CentreByte(0, 0), 0x02);
    EXPECT_EQ(CentreByte(0, 3), 0xA9);
    EXPECT_TRUE(Framed(0, 0));
    EXPECT_TRUE(Framed(0, 3));
    EXPECT_FALSE(Framed(0, 4));
    Again(false);
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Search wrapped. Hit 3 of 3 (mirrored)"); })) << StatusText().toStdString();
    EXPECT_EQ(ByteOffsetAt(Form->View, true, 4096, 0, 0), 0xC03);

    // Mirror draws the bits the other way; the hit is the same bytes.
    Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(Framed(0, 0));
    EXPECT_EQ(ByteOffsetAt(Form->View, true, 4096, 0, 0), 0xC03);
}

TEST_F(FindInWindow, AnEditEndsTheFrameAndTheOverviewMarksEveryHit)
{
    StartOnCode();
    Key(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->OverviewWindow));
    FindBox* box = OpenBox("A9 00 85 02");
    ASSERT_TRUE(box);
    QTest::mouseClick(box->NextButton, Qt::LeftButton);
    EXPECT_TRUE(Eventually([&] { return StatusText().contains("Hit 1 of 2"); })) << StatusText().toStdString();
    // One tick in the gap left of the strip for each hit's pixel row.
    const QImage overview = Form->OverviewWindow->grab().toImage();
    int ticks = 0;
    for (int y = 0; y < overview.height(); ++y)
        for (int x = 0; x < overview.width(); ++x)
            ticks += (overview.pixel(x, y) & 0xFFFFFFu) == clHit;
    EXPECT_EQ(ticks, 2 * 2 * static_cast<int>(overview.devicePixelRatio() * overview.devicePixelRatio()));

    ASSERT_TRUE(Framed(0, 0));
    QApplication::setActiveWindow(Form.get());
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 7, 10));
    EXPECT_EQ(Bytes()[0x100 + 10], 0x01);
    EXPECT_FALSE(Framed(0, 0));
    EXPECT_TRUE(Eventually([&] { return !StatusText().contains("Hit"); })) << StatusText().toStdString();
    // The count is gone with the edit: so are the overview's marks.
    const QImage after = Form->OverviewWindow->grab().toImage();
    bool marked = false;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            marked = marked || (after.pixel(x, y) & 0xFFFFFFu) == clHit;
    EXPECT_FALSE(marked);
}

TEST_F(FindInWindow, ALongCountShowsProgressAndEndsWithTheBoxOrAnEdit)
{
    // Every byte of 64 MiB of zeros is a hit of 00: a count of seconds.
    StartWith(std::vector<uint8_t>(64u << 20, 0));
    FindBox* box = OpenBox("00");
    ASSERT_TRUE(box);
    QTest::mouseClick(box->NextButton, Qt::LeftButton);
    // A file this large is searched on a worker; the count starts once the
    // hit is in.
    ASSERT_TRUE(Eventually([&] { return !Form->Find().Searching(); }));
    EXPECT_TRUE(Form->Find().Count().Running());
    EXPECT_TRUE(Eventually([&] { return StatusText().contains(QRegularExpression("Hit, counting [0-9]+%")); }))
        << StatusText().toStdString();
    // Closing the box ends the count at once; the hit stays.
    box->close();
    EXPECT_FALSE(Form->Find().Count().Running());
    EXPECT_TRUE(Eventually([&] { return !StatusText().contains("counting"); })) << StatusText().toStdString();
    EXPECT_TRUE(Form->Find().Shown().has_value());

    // F3 counts again; an edit ends that count too.
    Again(true);
    ASSERT_TRUE(Eventually([&] { return !Form->Find().Searching(); }));
    EXPECT_TRUE(Form->Find().Count().Running());
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0, 5));
    EXPECT_FALSE(Form->Find().Count().Running());
    EXPECT_FALSE(Form->Find().Shown().has_value());
    EXPECT_EQ(Bytes()[6], 0x80);
}

// The frame goes with the hit: once the hit is out of sight no pixel of the
// frame's colour is left, on the cells or the grid lines between them.
TEST_F(FindInWindow, NoDotOfTheFrameStaysOnceTheHitScrollsAway)
{
    StartOnCode();
    FindBox* box = OpenBox("A9 00 85 02");
    ASSERT_TRUE(box);
    QTest::mouseClick(box->NextButton, Qt::LeftButton);
    ASSERT_EQ(Position(), 0x100);
    auto framePixels = [&] {
        const QImage& image = Form->Client->Pixels();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFFu) == clHit;
        return count;
    };
    EXPECT_GT(framePixels(), 0);
    QApplication::setActiveWindow(Form.get());
    Key(Qt::Key_Home);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(framePixels(), 0);
}

// A changed search starts after the hit framed now, as the box promises.
TEST_F(FindInWindow, FindNextAfterANewPatternGoesOnFromTheHitShown)
{
    StartOnCode();
    FindBox* box = OpenBox("A9 00 85 02");
    ASSERT_TRUE(box);
    QTest::mouseClick(box->NextButton, Qt::LeftButton);
    ASSERT_EQ(Position(), 0x100);
    box->MirroredBox->setChecked(true);
    QTest::mouseClick(box->NextButton, Qt::LeftButton);
    EXPECT_EQ(Position(), 0x800);
    box->PatternField->setText("A9 00");
    QTest::mouseClick(box->NextButton, Qt::LeftButton);
    EXPECT_EQ(Position(), 0xC00) << "A9 00 mirrored is 95 00, at C00";
}

// The box's keys are its own, its example follows the kind, it keeps no
// blank row, and the overview and the box stand apart.
TEST_F(FindInWindow, TheBoxHasOneKeyALetterAnExampleAKindAndItsOwnPlace)
{
    StartOnCode();
    FindBox* box = OpenBox("");
    ASSERT_TRUE(box);
    std::map<QChar, int> keys;
    auto count = [&](const QString& text) {
        if (const auto at = text.indexOf('&'); at >= 0)
            ++keys[text.at(at + 1).toLower()];
    };
    for (const QLabel* label : box->findChildren<QLabel*>())
        count(label->text());
    for (const QAbstractButton* button : box->findChildren<QAbstractButton*>())
        count(button->text());
    for (const auto& [key, count] : keys)
        EXPECT_EQ(count, 1) << "Alt+" << QString(key).toStdString();
    EXPECT_EQ(box->PatternField->placeholderText(), "A9 00 85 02");
    box->KindList->setCurrentIndex(1);
    EXPECT_TRUE(box->PatternField->placeholderText().startsWith('%'));
    box->KindList->setCurrentIndex(2);
    EXPECT_EQ(box->PatternField->placeholderText(), "SCORE");
    box->KindList->setCurrentIndex(0);

    const int height = box->sizeHint().height();
    box->PatternField->setText("A9 0G");
    EXPECT_GT(box->sizeHint().height(), height);
    box->PatternField->setText("A9 00");
    QApplication::processEvents();
    EXPECT_EQ(box->height(), height) << "no blank row where the message was";

    QApplication::setActiveWindow(Form.get());
    Key(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->OverviewWindow));
    EXPECT_TRUE(Eventually([&] { return !Form->OverviewWindow->frameGeometry().intersects(box->frameGeometry()); }))
        << "overview at " << Form->OverviewWindow->frameGeometry().x() << ", box at " << box->frameGeometry().x();
}

// A search of a large file runs on a worker: the window answers meanwhile,
// the status bar shows how far it has come, and Esc, an edit or a new
// search stops it. Backwards it finds what forwards does.
TEST_F(FindInWindow, ALargeSearchRunsOffTheWindowsThreadAndStopsWhenAsked)
{
    // 256 MiB of zeros with one 12 34 56 78 near the start: from the top,
    // going back finds it only after the whole file round the end.
    std::vector<uint8_t> bytes(256u << 20, 0);
    const size_t at = 0x1000;
    std::copy_n(std::begin({uint8_t{0x12}, uint8_t{0x34}, uint8_t{0x56}, uint8_t{0x78}}), 4, bytes.begin() + at);
    StartWith(bytes);
    bytes = {};
    FindBox* box = OpenBox("12 ?? 56");
    ASSERT_TRUE(box);
    box->close();

    Again(false);
    EXPECT_TRUE(Form->Find().Searching()) << "the window is free while the worker scans";
    ASSERT_TRUE(Eventually([&] { return !Form->Find().Searching(); }));
    EXPECT_EQ(Position(), static_cast<int32_t>(at));
    EXPECT_TRUE(StatusText().contains("Search wrapped")) << StatusText().toStdString();

    // Esc stops a search; the view stays.
    Key(Qt::Key_Home);
    Again(false);
    Key(Qt::Key_Down);
    ASSERT_TRUE(Form->Find().Searching() || Position() == static_cast<int32_t>(at));
    if (Form->Find().Searching()) {
        Key(Qt::Key_Escape);
        EXPECT_FALSE(Form->Find().Searching());
        EXPECT_TRUE(StatusText().contains("Search stopped")) << StatusText().toStdString();
        EXPECT_EQ(Position(), 1);
    }

    // An edit stops one too, and the edit is made.
    Key(Qt::Key_Home);
    Again(false);
    QTest::mouseClick(Form->Client, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0, 1));
    EXPECT_FALSE(Form->Find().Searching());
    EXPECT_EQ(Bytes()[1], 0x80);
}

// Whether a search runs beside the window follows the work it may take,
// the file's size and the pattern, not the size alone: on 8 MiB a plain
// pattern of two bytes answers at once, while 16,000 bytes, or every variant
// of a pattern split by ??, leave Find next returned with the worker still
// scanning, and the answer comes in later.
TEST_F(FindInWindow, ASearchThatMayTakeLongRunsBesideTheWindowWhateverTheFileSize)
{
    constexpr int32_t MiB = 1 << 20;
    std::vector<uint8_t> bytes(size_t{8} << 20, 0);
    bytes[6 * MiB] = 0x01;
    StartWith(bytes);
    bytes = {};
    struct Case {
        const char* name;
        QString pattern;
        bool variants;
        bool beside;
        int32_t found;
        bool wrapped;
    };
    const std::vector<Case> cases = {
        {"two bytes", "00 01", false, false, 6 * MiB - 1, false},
        // From just after that hit: round the end to the only other.
        {"16,000 bytes, zeros then 01", QString(31'998, '0') + "01", false, true, 6 * MiB - 15'999, true},
        {"00 ?? 00 ?? 01 and every variant", "00 ?? 00 ?? 01", true, true, 6 * MiB - 4, false},
    };
    for (const Case& c : cases) {
        FindBox* box = OpenBox(c.pattern);
        ASSERT_TRUE(box) << c.name;
        ASSERT_TRUE(box->Current().has_value()) << c.name << ": " << box->Message().toStdString();
        for (QCheckBox* variant : {box->MirroredBox, box->UpsideDownBox, box->InvertedBox})
            variant->setChecked(c.variants);
        box->close();
        Again(true);
        EXPECT_EQ(Form->Find().Searching(), c.beside) << c.name;
        ASSERT_TRUE(Eventually([&] { return !Form->Find().Searching(); })) << c.name;
        EXPECT_EQ(Position(), c.found) << c.name;
        EXPECT_EQ(StatusText().contains("Search wrapped"), c.wrapped) << c.name << ": " << StatusText().toStdString();
    }
}

} // namespace
} // namespace rastelo::test
