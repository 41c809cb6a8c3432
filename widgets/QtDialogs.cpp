// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtDialogs.h"

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace rastelo {

namespace {

// Shows modal message, file and text boxes and turns their outcome into plain strings, indexes and
// Answer values. Text goes into Qt as UTF-8, while file names pass through QtPath on the way in
// and ChosenPath on the way out, since they may hold bytes that are no valid text. Opening and
// saving share one helper; exporting builds its own dialog because it must also report which
// filter was chosen. Each call blocks until its box closes.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Gives nothing when the user cancels. An empty folder leaves the starting directory to Qt.
std::optional<std::string> runFileDialog(QWidget* owner, QFileDialog::AcceptMode mode, const std::string& filter,
                                         const std::string& name, const std::string& folder = {},
                                         const std::string& title = {})
{
    QFileDialog dialog(owner, q(title));
    if (!folder.empty())
        dialog.setDirectory(QtPath(folder));
    dialog.setAcceptMode(mode);
    // Neither dialog insists that the name exists, asks before replacing a
    // file, or adds an extension.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The list shows each entry's own description; the patterns Qt matches
    // by follow it, hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(QtNameFilters(filter));
    dialog.selectFile(QtPath(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenPath(dialog.selectedFiles().constFirst(), name);
}

} // namespace

// The dialog reports absolute paths, so the offered name is compared both as it stands and made
// absolute against the working directory. With /home/u as that directory, an offered "game.bin"
// that returns as "/home/u/game.bin" is given back as "game.bin".
std::string ChosenPath(const QString& chosen, const std::string& offered)
{
    if (!offered.empty()
        && (chosen == QtPath(offered) || chosen == QFileInfo(QtPath(offered)).absoluteFilePath()))
        return offered;
    return NativePath(chosen);
}

// The parts alternate between description and patterns: "Binary files (*.bin;*.a26)|*.bin;*.a26"
// becomes "Binary files (*.bin;*.a26) (*.bin *.a26)". A last part without a partner is dropped, so
// an empty filter gives an empty list.
QStringList QtNameFilters(const std::string& filter)
{
    const QStringList parts = q(filter).split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // As a wildcard, *.* needs a dot in the name and would hide files without an extension.
        // Only a pattern that is exactly this is replaced.
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        // Qt reads the patterns from the last parentheses of each entry.
        result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

void QtDialogs::ShowError(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Rastelo"), q(text), QMessageBox::Ok, owner_);
    // Error texts quote names and text read from files: never markup.
    box.setTextFormat(Qt::PlainText);
    spare_.Lend([&] { box.exec(); });
}

Answer QtDialogs::AskYesNoCancel(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, q(caption), q(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    owner_);
    // Enter means Yes, while Esc or closing the box means Cancel, which the default case below
    // returns.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

Answer QtDialogs::AskYesNo(const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, q(caption), q(text), QMessageBox::Yes | QMessageBox::No, owner_);
    // Both Enter and Esc answer No, so Yes takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// Returns the index of the clicked button in `buttons`, or -1 when the box ends on none of them.
// Buttons are matched by pointer, so equal captions stay distinct. With a single button Qt lets
// Esc press it, which gives 0.
int QtDialogs::Choose(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons)
{
    QMessageBox box(QMessageBox::Question, q(caption), q(text), QMessageBox::NoButton, owner_);
    std::vector<QPushButton*> shown;
    for (const std::string& button : buttons)
        shown.push_back(box.addButton(q(button), QMessageBox::AcceptRole));
    if (!shown.empty())
        box.setDefaultButton(shown.front());
    box.exec();
    const auto chosen = std::find(shown.begin(), shown.end(), box.clickedButton());
    return chosen == shown.end() ? -1 : static_cast<int>(chosen - shown.begin());
}

void QtDialogs::ShowInvalid(const std::string& text)
{
    // No caption of our own: Qt then shows the application's name.
    QMessageBox box(QMessageBox::Critical, QString(), q(text), QMessageBox::Ok, owner_);
    spare_.Lend([&] { box.exec(); });
}

std::optional<std::string> QtDialogs::OpenFileName(const std::string& filter, const std::string& name,
                                                   const std::string& folder, const std::string& title)
{
    return runFileDialog(owner_, QFileDialog::AcceptOpen, filter, name, folder, title);
}

std::optional<std::string> QtDialogs::SaveFileName(const std::string& filter, const std::string& name)
{
    return runFileDialog(owner_, QFileDialog::AcceptSave, filter, name);
}

// Returns the path with the index of the chosen filter entry; `form` is the entry selected at
// first, and one out of range leaves Qt's own selection. Unlike runFileDialog, this keeps Qt's
// question before replacing a file and adds "png" to a name without a suffix.
std::optional<std::pair<std::string, int>> QtDialogs::ExportFileName(const std::string& filter,
                                                                     const std::string& name, int form)
{
    QFileDialog dialog(owner_, QStringLiteral("Export picture"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The entries differ in their names, not their patterns: the full
    // entries are shown and given back, so that the one chosen is found
    // again (with the details hidden, Qt gives back a stripped name).
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    if (form >= 0 && form < filters.size())
        dialog.selectNameFilter(filters[form]);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QtPath(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // A filter that is not found gives -1, which is raised to 0, the first entry.
    const auto chosen = static_cast<int>(std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0));
    return std::make_pair(ChosenPath(dialog.selectedFiles().constFirst(), name), chosen);
}

// Cancel returns `value` unchanged, so a caller cannot tell it from an accepted box that was not
// edited.
std::string QtDialogs::InputBox(const std::string& caption, const std::string& prompt, const std::string& value)
{
    // Owned by the main window, so that the keyboard comes back to it when
    // the box closes, yet centred on the screen.
    QInputDialog dialog(owner_);
    dialog.setWindowTitle(q(caption));
    dialog.setLabelText(q(prompt));
    dialog.setTextValue(q(value));
    dialog.setInputMode(QInputDialog::TextInput);
    // QInputDialog has no length limit of its own, so its line edit is looked up. The limit cuts a
    // longer value to 255 characters in the box; Cancel still returns it whole.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setMaxLength(255);
        edit->selectAll();
    }
    // The size must be settled before the move, which centres the dialog by its current rectangle.
    dialog.adjustSize();
    if (const QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    if (dialog.exec() != QDialog::Accepted)
        return value;
    return dialog.textValue().toStdString();
}

void QtDialogs::Exec(QDialog& dialog) { dialog.exec(); }

} // namespace rastelo
