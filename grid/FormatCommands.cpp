// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatCommands.h"

#include "FileSession.h"
#include "GridWidget.h"
#include "MenuItem.h"
#include "PaletteStrip.h"
#include "QtPath.h"
#include "Scrolling.h"
#include "SessionWindow.h"
#include "StatusLine.h"
#include "TileRows.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>

namespace rastelo {

namespace {

// Lets the user choose how bytes become pixels and keeps that choice in QSettings under a key made
// from the file's path. Choosing a form shows it and then stores it, while opening or closing a
// file only shows one, so neither writes a setting. The remembered path links the two: it tells a
// reload from another file and names the entry to write. Each change of form resets the paint
// colour, refreshes the checks and moves the scroll bar into the new form's units; the bracket
// keys and the colour strip then change the colour through the same method.
QString formKey(const std::string& path) { return FileSettingsKey("pixelformat", path); }

TileForm storedForm(const std::string& path)
{
    // A name that does not read (written by hand, or by a later version) is
    // as good as none.
    return TileFormNamed(QSettings().value(formKey(path)).toString().toStdString()).value_or(TileForm{});
}

void storeForm(const std::string& path, const TileForm& form)
{
    // With no file open there is no path to store the form under.
    if (path.empty())
        return;
    // The default form is kept as the absence of an entry, which storedForm reads back as the
    // default. Returning to it therefore has to remove what an earlier choice left.
    if (form == TileForm{})
        QSettings().remove(formKey(path));
    else
        QSettings().setValue(formKey(path), QString::fromUtf8(NameOfTileForm(form)));
}

} // namespace

FormatCommands::FormatCommands(FileSession& session, MenuItem& owner, RadioGroup& group)
    : QObject(&session.Window().Frame()), session_(session), window_(session.Window())
{
    auto* menu = new QMenu(&window_.Frame());
    menu->setObjectName(owner.objectName() + QStringLiteral("Menu"));
    owner.setMenu(menu);
    int tag = 0;
    for (const NamedTileForm& named : NamedTileForms()) {
        auto* item = new MenuItem(&window_.Frame(), QStringLiteral("Format_") + QString::fromUtf8(named.Name),
                                  QString::fromUtf8(named.Title));
        item->MakeRadioItem(group);
        item->Tag = tag++;
        // The form is captured by value, one for each item. The drag ends first, so no stroke
        // carries on in another form's cells, and the old note goes before Choose, which may set a
        // new one.
        item->OnClick = [this, form = named.Form](MenuItem*) {
            window_.EndDrag();
            window_.StatusBarLine().DropNote();
            window_.Guard([&] { Choose(form); });
        };
        menu->addAction(item);
        items_.push_back(item);
    }
    showChecks();
    window_.ClientWidget().installEventFilter(this);
    // A view set elsewhere (the command line's) shows in the checks.
    connect(&session_.Viewing, &ViewHome::LayoutChanged, this, [this] {
        showChecks();
        window_.UpdateActions();
    });
    // Both signals share one handler, which tells a reload from another file by the path alone.
    for (auto notice : {&FileSession::FileOpened, &FileSession::FileReplaced})
        connect(&session_, notice, this, [this](const std::string& path) { fileLoaded(path); });
    // The path is cleared and the default only shown, so the closed file's stored form stays for
    // its next opening.
    connect(&session_, &FileSession::FileClosed, this, [this] {
        filePath_.clear();
        show(TileForm{});
    });
    // Saved under another name, the file keeps its form under that name.
    connect(&session_, &FileSession::Renamed, this, [this](const std::string& path) {
        filePath_ = path;
        storeForm(filePath_, session_.View.Form);
    });
}

void FormatCommands::fileLoaded(const std::string& path)
{
    // Has to be compared before the path is overwritten.
    const bool another = path != filePath_;
    filePath_ = path;
    // A reload keeps the form shown; another file comes in its own.
    if (another)
        show(storedForm(path));
}

void FormatCommands::Choose(const TileForm& form)
{
    show(form);
    storeForm(filePath_, form);
    if (form != TileForm{})
        window_.StatusBarLine().SetNote(
            QStringLiteral("Rows, find, the block commands, Copy as source, Import and Paste picture and colours "
                           "from columns work on one bit a cell only (Atari 2600)."));
}

void FormatCommands::show(const TileForm& form)
{
    ViewHome& view = session_.Viewing;
    // The same form again only refreshes the checks; the paint colour and the scroll position
    // stay.
    if (form == view.Settings().Form) {
        showChecks();
        return;
    }
    // Runs while the view still shows bits, so the listeners let go of their rows before the units
    // change. Going from one tile form to another does not call it.
    if (ShowsBits(view.Settings()) && LeavingBits)
        LeavingBits();
    const int32_t size = session_.Doc.BufferSize;
    view.SetForm(form, size);
    // Comes after SetForm because the colour is masked with the new form's range.
    ChooseColour(1);
    showChecks();
    window_.UpdateActions();
    if (size == 0)
        return;
    // The scroll bar takes the selected column's offset in the new units;
    // the range grows first so that nothing is clamped on the way.
    ScrollBarModel& scroll = session_.Scroll;
    const ViewSettings& settings = view.Settings();
    // Taking the larger value means this step never shrinks the range: a maximum of 99 with 400
    // new units becomes 399, while 399 with 100 units stays 399 until the resize below.
    SetScrollMax(scroll, std::max(scroll.Max(), ScrollUnits(settings, size) - 1));
    scroll.SetPosition(std::clamp(settings.ColumnOffsets[static_cast<size_t>(settings.SelectedColumn)], int32_t{0},
                                  scroll.Max()));
    window_.RunResizeProcedure();
}

// Callers must stop when this returns true; it only reports and blocks nothing itself.
bool FormatCommands::Refused(const QString& command)
{
    if (ShowsBits(session_.View))
        return false;
    window_.StatusBarLine().SetNote(command + QStringLiteral(" works on one bit a cell only (Atari 2600)."));
    return true;
}

void FormatCommands::ChooseColour(int32_t colour)
{
    // The mask makes the colours run in a circle: with a mask of 3, going up from 3 gives 4 & 3 =
    // 0, and going down from 0 gives -1 & 3 = 3.
    const int32_t mask = session_.View.Form.ValueMask();
    colour_ = static_cast<uint8_t>(colour & mask);
    if (auto* grid = qobject_cast<GridWidget*>(&window_.ClientWidget()))
        grid->Drag.PaintValue = colour_;
    // The strip beside the status line shows the form's colours; one bit a
    // cell shows none, as it always has.
    auto* frame = qobject_cast<QMainWindow*>(&window_.Frame());
    // The strip is hidden, not deleted, and the next tile form uses it again.
    if (ShowsBits(session_.View) || !frame) {
        if (strip_)
            strip_->hide();
        return;
    }
    if (!strip_) {
        strip_ = new PaletteStrip(frame);
        // A colour picked on the strip comes back through this method, so the grid's drag and the
        // strip stay in step.
        strip_->Chosen = [this](int32_t chosen) { window_.Guard([&] { ChooseColour(chosen); }); };
        frame->statusBar()->addPermanentWidget(strip_);
    }
    strip_->Show(DefaultColours(session_.View.Form), colour_);
    strip_->show();
}

bool FormatCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || ShowsBits(session_.View) || !window_.GridShown())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift and the keypad flag are let through; a bracket with Ctrl or Alt goes on as an ordinary
    // key.
    if ((key->key() != Qt::Key_BracketLeft && key->key() != Qt::Key_BracketRight)
        || (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    window_.Guard([&] {
        ChooseColour(colour_ + (key->key() == Qt::Key_BracketRight ? 1 : -1));
        window_.StatusBarLine().SetNote(QStringLiteral("The left button paints colour %1 of 0-%2; [ and ] choose another.")
                                            .arg(colour_)
                                            .arg(session_.View.Form.ValueMask()));
    });
    // The key stops here and does not reach the grid.
    return true;
}

// Relies on items_ having been filled in the order of NamedTileForms, so that one index fits both.
// A form whose name matches none leaves the checks as they are.
void FormatCommands::showChecks()
{
    const std::string_view name = NameOfTileForm(session_.View.Form);
    for (size_t i = 0; i < items_.size(); ++i)
        if (NamedTileForms()[i].Name == name)
            items_[i]->SetChecked(true);
}

} // namespace rastelo
