// SPDX-License-Identifier: GPL-3.0-or-later
// The window's finer points through real events: the wheel wherever it
// turns, the scroll bar's own menu, whole addresses, a clean empty window,
// drags that end, the menu bar's keyboard, the first size, a menu bar with
// every menu in sight, a go-to box owned by the window, and the names a
// screen reader reads for the grid, its scroll bar and every box's fields.
#include "AddressLabels.h"
#include "FindBox.h"
#include "FindCommands.h"
#include "MarginFont.h"
#include "NamedLists.h"
#include "QtCanvas.h"
#include "QtDialogs.h"
#include "ScrollBar.h"
#include "StatusLine.h"
#include "WindowFixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>

#include <fstream>

#include <sys/socket.h>
#include <sys/un.h>

namespace rastelo::test {
namespace {

class WindowDetails : public WindowTest {
protected:
    void WheelOver(QWidget* widget, QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(widget->width() / 2, widget->height() / 2);
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(widget, &event);
    }
    bool BackgroundOnly() const
    {
        const QImage& image = Form->Client->Pixels();
        const QRgb background = 0xFF000000u | Form->Colours().BtnFace;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    return false;
        return true;
    }
};

TEST_F(WindowDetails, EveryWheelTurnOverTheWindowGoesToItsHandler)
{
    StartWith(CountingBytes(1000));
    struct Case {
        const char* where;
        QWidget* widget;
    };
    for (const Case& c : {Case{"scroll bar", Form->ScrollBar1}, Case{"menu bar", Form->menuBar()},
                          Case{"grid", Form->Client}}) {
        Key(Qt::Key_Home);
        WheelOver(c.widget, {0, -120});
        EXPECT_EQ(Position(), 4) << c.where;
        WheelOver(c.widget, {0, -120}, Qt::ShiftModifier);
        EXPECT_EQ(Position(), 5) << c.where << ", with Shift";
        // Qt hands Alt+wheel over as a horizontal turn.
        WheelOver(c.widget, {-120, 0}, Qt::AltModifier);
        EXPECT_EQ(Position(), 9) << c.where << ", with Alt";
        WheelOver(c.widget, {0, 120});
        EXPECT_EQ(Position(), 5) << c.where << ", up";
        EXPECT_EQ(Offset(0), Position()) << c.where << ": the view follows";
        Key(Qt::Key_End);
        WheelOver(c.widget, {0, -120});
        EXPECT_EQ(Position(), Form->ScrollBar1Model.Max()) << c.where << ": never backwards at the end";
    }
}

TEST_F(WindowDetails, TheScrollBarsMenuMovesTheViewByTheRules)
{
    StartWith(CountingBytes(1000));
    QString choice;
    Form->ScrollBar1->ExecMenu = [&](QMenu& menu, QPoint) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text() == choice)
                return action;
        return nullptr;
    };
    auto choose = [&](const char* item, int y = 0) {
        choice = QString::fromUtf8(item);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(8, y), Form->ScrollBar1->mapToGlobal(QPoint(8, y)));
        QApplication::sendEvent(Form->ScrollBar1, &event);
        EXPECT_EQ(Offset(0), Position()) << item << ": the view moves with the thumb";
        return Position();
    };
    EXPECT_EQ(choose("Bottom"), 975);
    EXPECT_EQ(choose("Top"), 0);
    EXPECT_EQ(choose("Page down"), 25);
    EXPECT_EQ(choose("Scroll down"), 26);
    EXPECT_EQ(choose("Scroll up"), 25);
    EXPECT_EQ(choose("Page up"), 0);
    const int middle = choose("Scroll here", Form->ScrollBar1->height() / 2);
    EXPECT_GT(middle, 300);
    EXPECT_LT(middle, 700);
    EXPECT_EQ(Form->ScrollBar1->value(), std::min(middle, Form->ScrollBar1Model.ThumbLimit()));
    Wheel(-120);
    EXPECT_EQ(Position(), middle + 4) << "the next notch goes on from there";
}

// The thumb dragged to the bottom of the track shows the file's last rows,
// as the down arrow does.
TEST_F(WindowDetails, TheThumbDraggedToTheBottomReachesTheEnd)
{
    StartWith(CountingBytes(1000));
    QScrollBar* bar = Form->ScrollBar1;
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.subControls = QStyle::SC_All;
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    for (int y = thumb.center().y(); y <= bar->height() + 40; y += 20)
        QTest::mouseMove(bar, QPoint(thumb.center().x(), y));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(thumb.center().x(), bar->height() + 40));
    EXPECT_EQ(Position(), Form->ScrollBar1Model.Max());
}

TEST_F(WindowDetails, EveryAddressShowsWholeInItsMargin)
{
    Start();
    const QRgb margin = 0xFF000000u | Form->Colours().InfoBk;
    for (const int digits : {4, 8}) {
        const int width = digits == 4 ? 30 : 58;
        for (const char digit : std::string("0123456789ABCDEF")) {
            const std::string address(static_cast<size_t>(digits), digit);
            // Drawn as the grid draws it, and once more with room to spare.
            QImage clipped(200, 12, QImage::Format_RGB32), free(200, 12, QImage::Format_RGB32);
            clipped.fill(margin);
            free.fill(margin);
            QtCanvas inMargin(clipped, Form->GridFont(), Form->Colours().WindowText);
            inMargin.SetBrush(Form->Colours().InfoBk);
            inMargin.TextRect({0, 1, width, 12}, 1, 0, address);
            QtCanvas unclipped(free, Form->GridFont(), Form->Colours().WindowText);
            unclipped.SetBrush(Form->Colours().InfoBk);
            unclipped.TextRect({0, 1, 200, 12}, 1, 0, address);
            EXPECT_EQ(clipped, free) << address << " loses pixels to the margin's edge";
        }
    }
}

// Start-up measures only the margin size remembered from the last start,
// where it fits; once the window is up, the best size is searched for, kept,
// and the grid drawn anew in it.
TEST_F(WindowDetails, TheMarginFontIsRememberedAndCheckedOnceTheWindowIsUp)
{
    const int best = MarginFont().pixelSize();
    struct Case {
        const char* Remembered;
        QVariant Pixels;
        int AtStart;
    };
    for (const Case& c : {Case{"nothing", QVariant(), best}, Case{"the best size", best, best},
                          Case{"a smaller size", best - 2, best - 2}, Case{"a size that overflows", best + 1, best},
                          Case{"a size out of range", 40, best}, Case{"no number", QStringLiteral("x"), best}}) {
        QSettings().setValue(QStringLiteral("marginFontPixels"), c.Pixels);
        Path = Dir.Write("rom.bin", CountingBytes(300));
        Form = std::make_unique<TForm1>(&Dialogs);
        EXPECT_EQ(Form->GridFont().pixelSize(), c.AtStart) << "remembering " << c.Remembered;
        Form->FormCreate({"rastelo", Path});
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        for (int waited = 0; waited < 5000 && Form->GridFont().pixelSize() != best; waited += 10)
            QTest::qWait(10);
        EXPECT_EQ(Form->GridFont().pixelSize(), best) << "remembering " << c.Remembered;
        EXPECT_EQ(QSettings().value(QStringLiteral("marginFontPixels")).toInt(), best);
        const QImage shown = Form->Client->Pixels();
        Form->RepaintDirect();
        EXPECT_EQ(Form->Client->Pixels(), shown) << "drawn in the best size, remembering " << c.Remembered;
    }
}

// A size remembered as measured in the same font and Qt is taken at start
// without measuring; once the window is up, the search still corrects it.
// A record of another size or another Qt does not vouch for the size.
TEST_F(WindowDetails, TheMarginFontMeasuredInTheSameFontIsTakenUnmeasured)
{
    const int best = MarginFont().pixelSize();
    if (best >= 11)
        GTEST_SKIP() << "every size up to 11 pixels fits in this font: none overflows to tell a measurement";
    struct Case {
        const char* Record;
        QString Measured;
        int AtStart;
    };
    for (const Case& c : {Case{"this size in this font", MarginFontMeasuredFor(best + 1), best + 1},
                          Case{"another size", MarginFontMeasuredFor(best), best},
                          Case{"another Qt", MarginFontMeasuredFor(best + 1) + QStringLiteral("-old"), best}}) {
        QSettings().setValue(QStringLiteral("marginFontPixels"), best + 1);
        QSettings().setValue(QStringLiteral("marginFontMeasured"), c.Measured);
        Path = Dir.Write("rom.bin", CountingBytes(300));
        Form = std::make_unique<TForm1>(&Dialogs);
        EXPECT_EQ(Form->GridFont().pixelSize(), c.AtStart) << "measured in " << c.Record;
        Form->FormCreate({"rastelo", Path});
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        for (int waited = 0; waited < 5000 && Form->GridFont().pixelSize() != best; waited += 10)
            QTest::qWait(10);
        EXPECT_EQ(Form->GridFont().pixelSize(), best) << "measured in " << c.Record;
        EXPECT_EQ(QSettings().value(QStringLiteral("marginFontPixels")).toInt(), best);
        EXPECT_EQ(QSettings().value(QStringLiteral("marginFontMeasured")).toString(), MarginFontMeasuredFor(best));
    }
}

TEST_F(WindowDetails, AResetLeavesOnlyTheBackgroundForTheNextRepaint)
{
    StartWith(CountingBytes(300));
    ASSERT_FALSE(BackgroundOnly());
    Dialogs.OpenNames = {Dir.Write("empty.bin", {})};
    Form->Open2->trigger();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Rastelo - No File Loaded"));
    EXPECT_TRUE(BackgroundOnly()) << "after an empty file";

    Form->OpenDialog1.FileName = Path;
    Form->LoadFile();
    ASSERT_FALSE(BackgroundOnly());
    const std::string socketPath = Dir.File("sock");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    Dialogs.OpenNames = {socketPath};
    Form->Open2->trigger();
    ::close(fd);
    EXPECT_EQ(Dialogs.Errors.size(), 1u) << "the load fails";
    EXPECT_TRUE(BackgroundOnly()) << "after a failed load";
}

TEST_F(WindowDetails, ADragCutShortByABoxEnds)
{
    StartWith(std::vector<uint8_t>(300, 0));
    QTest::mousePress(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    ASSERT_EQ(Bytes()[0], 0x80);
    // Ctrl+G while the button is held; the box takes the release and is cancelled.
    Dialogs.InputTexts = {std::nullopt};
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(Form->Grid().OnMouseMove) << "the box ended the drag";
    // A press in the margin, then a move over the grid with the button held.
    QTest::mousePress(Form->Client, Qt::LeftButton, {}, QPoint(5, 30));
    QMouseEvent move(QEvent::MouseMove, CellCentre(0, 3, 2), Form->Client->mapToGlobal(CellCentre(0, 3, 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form->Client, &move);
    QTest::mouseRelease(Form->Client, Qt::LeftButton, {}, QPoint(5, 30));
    auto expected = std::vector<uint8_t>(300, 0);
    expected[0] = 0x80;
    EXPECT_EQ(Bytes(), expected) << "nothing but the first press was edited";
}

TEST_F(WindowDetails, AMoveWithNoButtonHeldEndsTheDrag)
{
    StartWith(std::vector<uint8_t>(300, 0));
    QTest::mousePress(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    QMouseEvent stray(QEvent::MouseMove, CellCentre(0, 5, 5), Form->Client->mapToGlobal(CellCentre(0, 5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Form->Client, &stray);
    EXPECT_FALSE(Form->Grid().OnMouseMove);
    EXPECT_EQ(Bytes()[5], 0) << "the stray move edits nothing";
}

TEST_F(WindowDetails, EnterBelongsToTheMenuBarOnceItHasTheKeyboard)
{
    StartWith(CountingBytes(300));
    Form->N2->trigger();
    // A tap on Alt hands the keyboard to the menu bar.
    QTest::keyPress(Form->Client, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(Form->Client, Qt::Key_Alt);
    if (!Form->menuBar()->hasFocus())
        GTEST_SKIP() << "this style gives the menu bar no keyboard mode on Alt";
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        QTest::keyClick(Form->menuBar(), key);
        EXPECT_EQ(Form->View.SelectedColumn, 0) << "the column selection stays";
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    Form->Client->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(Form->View.SelectedColumn, 1) << "back on the grid, Enter selects again";
}

// Esc in a menu: opened with the mouse, the keys go back to the window at
// once; opened with Alt, the bar keeps them, its title drawn highlighted,
// until the next Esc.
TEST_F(WindowDetails, EscFromAMenuGivesTheKeysBackAsTheDesktopDoes)
{
    StartWith(CountingBytes(1000));
    QMenuBar* bar = Form->menuBar();
    const QRect file = bar->actionGeometry(bar->actions().constFirst());
    auto keysReachTheWindow = [&] {
        const int32_t before = Position();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Form.get();
        QTest::keyClick(target, Qt::Key_PageDown);
        const bool moved = Position() != before;
        if (moved)
            Key(Qt::Key_Home);
        return moved;
    };
    auto escapeFromTheOpenMenu = [&] {
        QWidget* popup = nullptr;
        if (!QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }, 1000))
            return false;
        QTest::keyClick(popup, Qt::Key_Escape);
        QTest::qWait(20);
        // The offscreen platform does not hand activation back from a closed
        // popup as a window system does.
        QApplication::setActiveWindow(Form.get());
        return QTest::qWaitForWindowActive(Form.get()) && QApplication::activePopupWidget() == nullptr;
    };

    QTest::mouseClick(bar, Qt::LeftButton, {}, file.center());
    ASSERT_TRUE(escapeFromTheOpenMenu()) << "a click on File opens its menu";
    EXPECT_EQ(bar->activeAction(), nullptr) << "opened with the mouse: the bar lets go";
    EXPECT_TRUE(keysReachTheWindow()) << "Page Down works at once";

    // From the keyboard the bar keeps the keys until the next Esc, as after a
    // tap on Alt (the offscreen platform moves activation to an open popup,
    // which ends the bar's keyboard mode, so the tap stands in for Alt+F, Esc).
    QTest::keyPress(Form->Client, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(Form->Client, Qt::Key_Alt);
    if (!bar->activeAction())
        GTEST_SKIP() << "this style gives the menu bar no keyboard mode on Alt; the mouse case was checked";
    // The title it holds is drawn as highlighted as an open one.
    const QImage held = bar->grab().toImage();
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
    QTest::qWait(20);
    const QImage released = bar->grab().toImage();
    EXPECT_NE(held.copy(file), released.copy(file)) << "nothing showed that the bar held the keyboard";
    EXPECT_TRUE(keysReachTheWindow()) << "the second Esc gives the keys back";
}

TEST_F(WindowDetails, TheWindowStartsAtItsOuterSize)
{
    Start();
    QTest::qWait(0);
    EXPECT_EQ(Form->frameGeometry().size(), QSize(251, 356));
}

TEST_F(WindowDetails, EveryMenuIsInSightAtEveryFittedWidth)
{
    for (const size_t size : {size_t{100}, size_t{65536}}) {
        StartWith(CountingBytes(size));
        const QMenuBar* bar = Form->menuBar();
        EXPECT_LE(Form->frameGeometry().width(), 188);
        for (QAction* menu : bar->actions()) {
            const QRect place = bar->actionGeometry(menu);
            EXPECT_FALSE(place.isEmpty()) << menu->text().toStdString();
            EXPECT_TRUE(bar->rect().contains(place)) << menu->text().toStdString() << " at width " << bar->width();
        }
        const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        EXPECT_TRUE(!more || !more->isVisible()) << "no overflow button";
        // Its icon is read only when drawn, but it is there to draw.
        ASSERT_NE(more, nullptr);
        EXPECT_FALSE(more->icon().pixmap(16).isNull());
        EXPECT_FALSE(more->icon().availableSizes().isEmpty());
        EXPECT_EQ(Form->VisibleRows(), Form->ClientHeight() / 12);
    }
}

// Focus itself comes back through the window manager, which the offscreen
// platform lacks: an owned box is what lets it hand the keyboard back.
TEST_F(WindowDetails, TheGotoBoxIsOwnedByTheWindowAndCentredOnTheScreen)
{
    StartWith(CountingBytes(300));
    QtDialogs dialogs(Form.get());
    QWidget* owner = nullptr;
    QPoint centre;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            owner = box->parentWidget();
            centre = box->geometry().center();
            box->reject();
        }
    });
    EXPECT_EQ(dialogs.InputBox("Goto", "Goto offset (Hex):", "0000"), "0000");
    EXPECT_EQ(owner, Form.get());
    const QPoint screenCentre = Form->screen()->availableGeometry().center();
    EXPECT_LE((centre - screenCentre).manhattanLength(), 8);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Position(), 25);
}

// What a screen reader reads for a widget.
std::string ReadText(QWidget* widget, QAccessible::Text text)
{
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget);
    return reader ? reader->text(text).toStdString() : "(no interface)";
}

// A label's text as read: its access key's ampersand gone.
std::string Said(QString text)
{
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0; at = text.indexOf(QLatin1Char('&'), at + 1))
        text.remove(at, 1);
    return text.toStdString();
}

TEST_F(WindowDetails, TheGridIsNamedBitsAndDescribedByTheStatusLineAsItChanges)
{
    StartWith(CountingBytes(300));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Form->Client);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::Canvas) << "drawn on and clicked, not a filler";
    EXPECT_EQ(ReadText(Form->Client, QAccessible::Name), "Bits");
    EXPECT_EQ(ReadText(Form->ScrollBar1, QAccessible::Name), "Selected column's offset");
    auto describedByTheLine = [&] {
        return QTest::qWaitFor(
            [&] {
                return !Form->Status->text().isEmpty()
                    && ReadText(Form->Client, QAccessible::Description) == Form->Status->text().toStdString();
            },
            2000);
    };
    ASSERT_TRUE(describedByTheLine()) << ReadText(Form->Client, QAccessible::Description);
    const QString first = Form->Status->text();
    // The pointer over a byte puts it first on the line, and in the description.
    const QPointF over(CellCentre(0, 0, 3));
    QMouseEvent move(QEvent::MouseMove, over, Form->Client->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Form->Client, &move);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Status->text() != first; }, 2000));
    EXPECT_TRUE(describedByTheLine()) << ReadText(Form->Client, QAccessible::Description) << " against "
                                      << Form->Status->text().toStdString();
    // An edit adds "Modified".
    QTest::mouseClick(Form->Client, Qt::LeftButton, {}, CellCentre(0, 0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Status->text().contains(QStringLiteral("Modified")); }, 2000));
    EXPECT_TRUE(describedByTheLine()) << ReadText(Form->Client, QAccessible::Description);
}

// Each change of the description reaches the reader as a notice, not only
// when it asks. Qt hands notices on only while a screen reader's bridge is
// active, which the offscreen platform has none of.
TEST_F(WindowDetails, AChangedDescriptionIsAnnounced)
{
    static int notices = 0;
    static const QObject* grid = nullptr;
    notices = 0;
    struct Restore {
        QAccessible::UpdateHandler previous;
        ~Restore() { QAccessible::installUpdateHandler(previous); }
    } restore{QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::DescriptionChanged && grid && event->object() == grid)
            ++notices;
    })};
    StartWith(CountingBytes(300));
    grid = Form->Client;
    if (!QAccessible::isActive())
        GTEST_SKIP() << "no screen reader's bridge is active on this platform, so Qt passes on no notices";
    const int before = notices;
    const QPointF over(CellCentre(0, 0, 3));
    QMouseEvent move(QEvent::MouseMove, over, Form->Client->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Form->Client, &move);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ReadText(Form->Client, QAccessible::Description).find("0003") != std::string::npos; }, 2000))
        << ReadText(Form->Client, QAccessible::Description);
    EXPECT_GT(notices, before) << "the change was announced";
    grid = nullptr;
}

TEST(AccessKeys, ALabelIsSaidWithoutItsAmpersand)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"&Set bits:", "Set bits:"},         {"Match &case", "Match case"}, {"R&&D:", "R&D:"},
        {"Find pre&vious", "Find previous"}, {"No key", "No key"},          {"Ends&", "Ends"},
    };
    for (const auto& [label, said] : cases)
        EXPECT_EQ(WithoutAccessKey(label).toStdString(), said.toStdString()) << label.toStdString();
}

// Every field of every box is read by its label's text without the access
// key's ampersand, lists too (not by the item they show); a field with no
// label of its own says what it holds.
enum class Box { AddressMap, GoToLabel, RunWith, Find, GoTo, ColoursFrom };
struct BoxFields {
    Box box;
    const char* title;
    std::vector<std::pair<const char*, const char*>> fields; // object name ("" for the only line), name read
};
const std::vector<BoxFields> EveryBox = {
    {Box::AddressMap,
     "Address map",
     {{"UseMap", "Show addresses instead of offsets"}, {"Origin", "Origin (hex):"}, {"BankSize", "Bank size:"}}},
    {Box::GoToLabel, "Goto label", {{"LabelName", "Label:"}, {"SelectItsRows", "Select its rows"}}},
    {Box::RunWith,
     "Run with",
     {{"Program", "Program:"},
      {"Arguments", "Arguments:"},
      {"OneAtATime", "End the program the last Run started first"}}},
    {Box::Find, "Find", {{"Pattern", "Pattern:"}, {"Kind", "Kind:"}}},
    {Box::GoTo, "Goto", {{"", "Goto offset (Hex):"}}},
    {Box::ColoursFrom,
     "Colours from column",
     {{"SetFrom", "Set bits:"},
      {"SetValue", "Set bits: colour value"},
      {"ClearFrom", "Clear bits:"},
      {"ClearValue", "Clear bits: colour value"}}},
};

class BoxNames : public WindowDetails {
protected:
    // A file with labels beside it, so that every box can open.
    void StartWithLabels()
    {
        const std::string bin = Dir.Write("game.bin", std::vector<uint8_t>(4096, 0));
        std::ofstream(Dir.File("game.sym")) << "--- Symbol List (sorted by symbol)\n"
                                               "Kernel                   f000              (R )\n"
                                               "--- End of Symbol List.\n";
        Start({"rastelo", bin});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Form->Addresses().Marks() && Form->Addresses().Marks()->Count() > 0; }, 20000));
    }

    // Opens the box and runs `look` on it while it is open.
    void WhileOpen(Box box, const std::function<void(QWidget&)>& look)
    {
        Dialogs.OnExec = [&](QDialog& open) {
            look(open);
            open.reject();
        };
        switch (box) {
        case Box::AddressMap: Form->Addressmap1->trigger(); break;
        case Box::GoToLabel: Form->Gotolabel1->trigger(); break;
        case Box::RunWith: Form->Runwith1->trigger(); break;
        case Box::ColoursFrom: Form->Coloursfrom1->trigger(); break;
        case Box::Find: {
            QApplication::setActiveWindow(Form.get());
            Key(Qt::Key_F, Qt::ControlModifier);
            FindBox* find = Form->Find().Box();
            ASSERT_TRUE(find && find->isVisible());
            look(*find);
            find->close();
            break;
        }
        case Box::GoTo: {
            // The window's own prompt, in the real box that shows it.
            Dialogs.InputTexts = {std::nullopt};
            Key(Qt::Key_G, Qt::ControlModifier);
            ASSERT_FALSE(Dialogs.InputPrompts.empty());
            const QStringList asked = QString::fromStdString(Dialogs.InputPrompts.back()).split(QLatin1Char('|'));
            ASSERT_EQ(asked.size(), 3);
            QtDialogs real(Form.get());
            bool looked = false;
            QTimer::singleShot(0, [&] {
                if (auto* open = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                    look(*open);
                    looked = true;
                    open->reject();
                }
            });
            real.InputBox(asked[0].toStdString(), asked[1].toStdString(), asked[2].toStdString());
            ASSERT_TRUE(looked);
            break;
        }
        }
    }
};

TEST_F(BoxNames, EveryFieldIsReadByItsLabelWithoutTheAmpersand)
{
    StartWithLabels();
    for (const BoxFields& each : EveryBox) {
        SCOPED_TRACE(each.title);
        int looked = 0;
        WhileOpen(each.box, [&](QWidget& box) {
            ++looked;
            EXPECT_EQ(box.windowTitle(), QString::fromLatin1(each.title));
            for (const auto& [objectName, name] : each.fields) {
                auto* field = *objectName ? box.findChild<QWidget*>(QString::fromLatin1(objectName))
                                          : box.findChild<QLineEdit*>();
                ASSERT_NE(field, nullptr) << objectName;
                EXPECT_EQ(ReadText(field, QAccessible::Name), name) << objectName;
            }
            // Whatever else the box holds: a labelled field reads its label,
            // and no field reads an ampersand or nothing.
            for (const QLabel* label : box.findChildren<QLabel*>()) {
                if (label->buddy()) {
                    EXPECT_EQ(ReadText(label->buddy(), QAccessible::Name), Said(label->text()))
                        << label->text().toStdString();
                }
            }
            for (QWidget* field : box.findChildren<QWidget*>()) {
                if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QComboBox*>(field)
                    && !qobject_cast<QCheckBox*>(field))
                    continue;
                if (qobject_cast<QComboBox*>(field->parentWidget()))
                    continue; // a list's own line is read with the list
                const std::string read = ReadText(field, QAccessible::Name);
                EXPECT_FALSE(read.empty()) << field->objectName().toStdString();
                EXPECT_EQ(read.find('&'), std::string::npos) << read;
            }
            // A list is read by its label, never by the item it shows.
            for (QComboBox* list : box.findChildren<QComboBox*>())
                for (int item = 0; item < list->count(); ++item) {
                    list->setCurrentIndex(item);
                    EXPECT_NE(ReadText(list, QAccessible::Name), list->currentText().toStdString())
                        << list->objectName().toStdString();
                    EXPECT_EQ(ReadText(list, QAccessible::Value), list->currentText().toStdString())
                        << "its value is the item";
                }
        });
        EXPECT_EQ(looked, 1);
    }
}

// The list read by its label is still the list Qt shows elsewhere: its
// popup is its child, its action opens and closes it, its value is the item.
TEST_F(BoxNames, AListReadByItsLabelStillOpensAndShowsItsItems)
{
    StartWith(CountingBytes(300));
    QApplication::setActiveWindow(Form.get());
    Key(Qt::Key_F, Qt::ControlModifier);
    FindBox* find = Form->Find().Box();
    ASSERT_TRUE(find && find->isVisible());
    QComboBox* kind = find->KindList;
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(kind);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::ComboBox);
    EXPECT_EQ(reader->text(QAccessible::Name).toStdString(), "Kind:");
    ASSERT_EQ(reader->childCount(), 1);
    ASSERT_NE(reader->child(0), nullptr);
    EXPECT_EQ(reader->child(0)->object(), kind->view());
    EXPECT_EQ(reader->indexOfChild(reader->child(0)), 0);
    kind->setCurrentIndex(kind->findText(QStringLiteral("Bits")));
    EXPECT_EQ(reader->text(QAccessible::Value).toStdString(), "Bits");
    QAccessibleActionInterface* actions = reader->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    EXPECT_TRUE(reader->state().collapsed);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return kind->view()->isVisible(); }, 2000)) << "the list opens";
    EXPECT_TRUE(reader->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kind->view()->isVisible(); }, 2000)) << "and closes";
    find->close();
}

} // namespace
} // namespace rastelo::test
