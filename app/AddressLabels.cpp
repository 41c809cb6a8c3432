// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddressLabels.h"

#include "Dialogs.h"
#include "FileError.h"
#include "ClientArea.h"
#include "FileIo.h"
#include "Overview.h"
#include "Geometry.h"
#include "QtDialogs.h"
#include "ScrollBarModel.h"
#include "StatusLine.h"
#include "TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QHelpEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace rastelo {

namespace {

// A label file larger than this is not a label file.
constexpr int64_t MaxLabelFileBytes = int64_t{64} << 20;

// Follows links and resolves "." and "..", so that different spellings of one path end in the same
// settings key. Qt gives an empty canonical path for a file that does not exist; the absolute path
// then stands in, so the key is not empty.
QString canonical(const std::string& path)
{
    const QString native = QtPath(path);
    const QString found = QFileInfo(native).canonicalFilePath();
    return found.isEmpty() ? QFileInfo(native).absoluteFilePath() : found;
}

// The path becomes the hex of its UTF-8 bytes, two digits a byte, so two paths cannot share a key:
// "/a" ends as 2f61 after the group and its slash. Changing this form would lose every choice
// stored under the old keys.
QString settingsKey(const char* group, const std::string& path)
{
    // Slashes would make subgroups of the path; the key keeps it whole.
    return QString::fromLatin1(group) + QLatin1Char('/') + QString::fromLatin1(canonical(path).toUtf8().toHex());
}

} // namespace

// Reads what StoreMap wrote: the origin in hex, a comma, the bank size in decimal bytes. A missing
// setting is an empty text, which splits into one part and so gives no map. "F000,4096" gives
// origin 0xF000 and bank size 4096, provided that BankSizes lists 4096.
std::optional<AddressMap> StoredMap(const std::string& path)
{
    const QStringList parts = QSettings().value(settingsKey("addressmap", path)).toString().split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool originOk = false, bankOk = false;
    const uint32_t origin = parts[0].toUInt(&originOk, 16);
    const int32_t bank = parts[1].toInt(&bankOk);
    // A number that parses is not enough: the size must be one of BankSizes, the same list that
    // fills the box in ChooseMap.
    if (!originOk || !bankOk || std::find(std::begin(BankSizes), std::end(BankSizes), bank) == std::end(BankSizes))
        return std::nullopt;
    return AddressMap{origin, bank};
}

// Having no map is stored as having no key, so that StoredMap answers nullopt and the file shows
// plain offsets when it is next loaded.
void StoreMap(const std::string& path, const std::optional<AddressMap>& map)
{
    QSettings settings;
    if (map)
        settings.setValue(settingsKey("addressmap", path),
                          QString::number(map->Origin, 16).toUpper() + QLatin1Char(',') + QString::number(map->BankSize));
    else
        settings.remove(settingsKey("addressmap", path));
}

// The form's Client must exist by now, since the filter is installed on it at once.
AddressLabels::AddressLabels(TForm1& form) : QObject(&form), form_(form), client_(form.Client)
{
    client_->installEventFilter(this);
    settle_.setSingleShot(true);
    // Each notice starts the 150 ms anew, so a burst of writes leads to one load after the last of
    // them, not to several loads of a half-written file.
    settle_.setInterval(150);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
    connect(&settle_, &QTimer::timeout, this, [this] {
        // The path is checked when the timer fires, not when it starts: FileClosed may have
        // cleared it in between. The load is quiet, as nobody asked for it.
        if (!labelsPath_.empty())
            form_.Guard([this] { loadLabels(labelsPath_, true); });
    });
}

void AddressLabels::FileLoaded(const std::string& path)
{
    // Must be compared before filePath_ takes the new path. Loading the same path again keeps the
    // labels already read, even if they were chosen by hand, and only places them anew, as the
    // file's size may have changed.
    const bool sameFile = path == filePath_;
    filePath_ = path;
    applyMap(StoredMap(path));
    if (sameFile && !labelsPath_.empty()) {
        placeLabels();
        return;
    }
    labels_ = {};
    labelsPath_.clear();
    // A label file chosen for this file before, else one beside it.
    std::string chosen = QSettings().value(settingsKey("labels", path)).toString().toStdString();
    // A remembered label file that has since gone is dropped in favour of the search. The search
    // stops at the first hit, so .sym wins over .lbl, and .lbl over .labels.
    if (chosen.empty() || !FileExists(chosen)) {
        chosen.clear();
        const QFileInfo file(QtPath(path));
        for (const char* extension : {".sym", ".lbl", ".labels"}) {
            // Only the last extension is replaced: for game.v2.bin the names tried begin with
            // game.v2.sym.
            const QString beside = file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1String(extension);
            if (QFileInfo::exists(beside)) {
                chosen = NativePath(beside);
                break;
            }
        }
    }
    if (!chosen.empty())
        loadLabels(chosen, true);
}

// Answers the tooltip events of the client area only. Returning true ends Qt's own handling of
// them; everything else passes through untouched.
bool AddressLabels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != client_)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QStringList names;
    if (Marks() && form_.Doc.BufferSize != 0 && help->pos().x() < ShownMarginWidth(form_.View, form_.Doc.MarginWidth)
        && help->pos().y() >= 0) {
        // Whole rows from the top: with rows 16 pixels high, y 40 lies in row 2. The check for y
        // below zero matters because division rounds towards zero and would put y -5 in row 0.
        const int32_t row = help->pos().y() / form_.View.RowHeight;
        const int32_t offset =
            ByteOffsetAt(form_.View, form_.Flags().Descend, form_.Doc.BufferSize, form_.View.SelectedColumn, row);
        for (const uint32_t label : labels_.At(offset))
            names << QString::fromUtf8(labels_.Name(label).data(), static_cast<qsizetype>(labels_.Name(label).size()));
    }
    // The tip of a row visited before would otherwise stay up over a row without labels.
    if (names.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), names.join(QLatin1Char('\n')), form_.Client);
    return true;
}

// Undoes what applyMap, placeLabels and loadLabels set up. A settle_ timer still running does no
// harm to the next state: it finds labelsPath_ empty and loads nothing.
void AddressLabels::FileClosed()
{
    filePath_.clear();
    labels_ = {};
    labelsPath_.clear();
    form_.OverviewWindow->SetLabelMarks(nullptr);
    // Qt warns when it is asked to remove an empty list of paths, hence the test here and before
    // the other removals.
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    form_.View.Map.reset();
    form_.View.MinMarginWidth = 0;
}

void AddressLabels::applyMap(std::optional<AddressMap> map)
{
    // Set before placeLabels runs below, which reads the map from the view.
    form_.View.Map = map;
    // "bank:address", or an address past FFFF, needs the margin of eight
    // digits; the last byte shows the longest text.
    const int32_t size = form_.Doc.BufferSize;
    // The test for a size above zero keeps size - 1 from becoming -1. A last text of four
    // characters, such as FFFF, leaves the minimum at 0; a fifth character brings the wide margin.
    form_.View.MinMarginWidth =
        map && size > 0 && MappedText(*map, size, size - 1).size() > 4 ? AddressLayoutFor(0x10000).MarginWidth : 0;
    placeLabels();
}

// Needs View.Map and Doc.BufferSize to be current, so it runs again whenever either changes or new
// labels are read. The callback looks into labels_ at each call, so it also sees labels replaced
// later.
void AddressLabels::placeLabels()
{
    labels_.Place(form_.View.Map, form_.Doc.BufferSize);
    form_.OverviewWindow->SetLabelMarks([this](int32_t from) { return labels_.NextStart(from); });
}

// Nothing is replaced until the file has been read: on a failure the old labels, their path and
// the watches all stay. With `quiet` set, a file too large or unreadable is passed over in
// silence; otherwise the user is told or the error goes on to the caller.
void AddressLabels::loadLabels(const std::string& path, bool quiet)
{
    // Tested before reading, so that a huge file is never brought into memory. A file of exactly
    // 64 MiB, 67108864 bytes, still passes.
    if (QFileInfo(QtPath(path)).size() > MaxLabelFileBytes) {
        if (!quiet)
            form_.Boxes().ShowError(ExtractFileName(path) + " is too large for a label file.");
        return;
    }
    FileBytes bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const FileError&) {
        if (quiet)
            return;
        throw;
    }
    labels_ = Labels::Read(std::string_view(reinterpret_cast<const char*>(bytes.Data.get()), static_cast<size_t>(bytes.Size)));
    labelsPath_ = path;
    placeLabels();
    // Followed like the file itself: the assembler writes both.
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    watcher_.addPath(QtPath(path));
    // Qt stops watching a file once it is deleted or replaced, as many programs do when they save.
    // The folder's watch still reports the new file, and the load that follows puts the file's own
    // watch back.
    watcher_.addPath(QFileInfo(QtPath(path)).absolutePath());
    form_.Status->SetNote(QString::fromStdString(LabelsLoadedText(labels_)));
    if (form_.OnPaint)
        form_.RepaintDirect();
}

void AddressLabels::ChooseLabels()
{
    if (form_.Doc.BufferSize == 0)
        return;
    const auto chosen = form_.Boxes().OpenFileName(
        "Label files (*.sym;*.lbl;*.labels)|*.sym;*.lbl;*.labels|Any file (*.*)|*.*", "", FolderOf(filePath_));
    if (!chosen)
        return;
    // Not quiet, since the user chose the file. A read error leaves by exception here, so the next
    // line does not remember that choice.
    loadLabels(*chosen, false);
    QSettings().setValue(settingsKey("labels", filePath_), QString::fromStdString(*chosen));
}

void AddressLabels::ChooseMap()
{
    if (form_.Doc.BufferSize == 0)
        return;
    QDialog box(&form_);
    box.setObjectName(QStringLiteral("AddressMapBox"));
    box.setWindowTitle(QStringLiteral("Address map"));
    auto* use = new QCheckBox(QStringLiteral("&Show addresses instead of offsets"), &box);
    use->setObjectName(QStringLiteral("UseMap"));
    auto* origin = new QLineEdit(&box);
    origin->setObjectName(QStringLiteral("Origin"));
    origin->setInputMask(QString());
    auto* bank = new QComboBox(&box);
    bank->setObjectName(QStringLiteral("BankSize"));
    // The item shows KiB but carries the size in bytes as its data: 8192 appears as "8 KiB" and
    // comes back as 8192.
    for (const int32_t size : BankSizes)
        bank->addItem(size == 0 ? QStringLiteral("None") : QStringLiteral("%1 KiB").arg(size / 1024), size);
    auto* message = new QLabel(&box);
    message->setObjectName(QStringLiteral("MapMessage"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Origin (hex):"), origin);
    form->addRow(QStringLiteral("&Bank size:"), bank);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(use);
    layout->addLayout(form);
    layout->addWidget(message);
    layout->addWidget(buttons);
    const auto current = form_.View.Map;
    use->setChecked(current.has_value());
    origin->setText(QString::number(current ? current->Origin : 0xF000, 16).toUpper());
    // findData gives -1 for a size that is not in the list; the first entry is then chosen instead
    // of none.
    bank->setCurrentIndex(std::max(0, bank->findData(current ? current->BankSize : 0)));
    // The origin is hex digits only, at most eight; OK waits for one.
    auto check = [&] {
        bool ok = false;
        const QString text = origin->text().trimmed();
        // Stricter than toUInt, which would also take a prefix such as 0x. Eight digits reach at
        // most FFFFFFFF, which just fits 32 bits.
        const bool hexDigits = !text.isEmpty() && text.size() <= 8
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'F'); });
        if (hexDigits)
            text.toUInt(&ok, 16);
        // With the box unticked the origin is not used, so even an unreadable one does not hold
        // back OK.
        const bool good = !use->isChecked() || ok;
        message->setText(good ? QString() : QStringLiteral("The origin is hex digits, such as F000."));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(good);
    };
    QObject::connect(origin, &QLineEdit::textChanged, &box, check);
    QObject::connect(use, &QCheckBox::toggled, &box, check);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    // The signals were connected after the fields were filled, so the first state has to be
    // checked by hand.
    check();
    form_.Boxes().Exec(box);
    if (box.result() != QDialog::Accepted)
        return;
    std::optional<AddressMap> map;
    // The origin needs no second check: OK is enabled only while the text parses.
    if (use->isChecked())
        map = AddressMap{origin->text().trimmed().toUInt(nullptr, 16), bank->currentData().toInt()};
    StoreMap(filePath_, map);
    applyMap(map);
    // Comes last, so that the resize works with the map and margin width that applyMap has just
    // set.
    form_.RunResizeProcedure();
}

// Nullopt also means that no map is in use, so a caller cannot tell that case from a text that
// OffsetOfMapped turns down.
std::optional<int32_t> AddressLabels::OffsetOfShown(const std::string& text) const
{
    if (!form_.View.Map)
        return std::nullopt;
    return OffsetOfMapped(*form_.View.Map, form_.Doc.BufferSize, text);
}

// The box stays open until a name leads to an offset in the file or the user cancels. When the
// view descends, the scroll position counts from the end: in a file of 4096 bytes, offset 16
// becomes position 4079.
void AddressLabels::GoToLabel()
{
    if (form_.Doc.BufferSize == 0 || labels_.Count() == 0)
        return;
    QDialog box(&form_);
    box.setObjectName(QStringLiteral("GoToLabelBox"));
    box.setWindowTitle(QStringLiteral("Go to label"));
    auto* name = new QLineEdit(&box);
    name->setObjectName(QStringLiteral("LabelName"));
    QStringList names;
    names.reserve(static_cast<qsizetype>(labels_.Count()));
    for (uint32_t i = 0; i < labels_.Count(); ++i)
        names << QString::fromUtf8(labels_.Name(i).data(), static_cast<qsizetype>(labels_.Name(i).size()));
    // Only the list of suggestions loses its duplicates; the search on OK still goes through every
    // label.
    names.removeDuplicates();
    // The list filters as one types: any part of the name, in any case.
    auto* completer = new QCompleter(names, &box);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    name->setCompleter(completer);
    auto* message = new QLabel(&box);
    message->setObjectName(QStringLiteral("LabelMessage"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(QStringLiteral("&Label:"), &box));
    layout->addWidget(name);
    layout->addWidget(message);
    layout->addWidget(buttons);
    std::optional<int32_t> target;
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, [&] {
        const QString wanted = name->text().trimmed();
        bool known = false;
        // Goes on past a matching name that has no offset in this file, so of several labels with
        // one name the first that lies inside it wins. `known` keeps apart a name that exists but
        // lies outside and a name that does not exist.
        for (uint32_t i = 0; i < labels_.Count() && !target; ++i)
            if (QString::fromUtf8(labels_.Name(i).data(), static_cast<qsizetype>(labels_.Name(i).size()))
                    .compare(wanted, Qt::CaseInsensitive) == 0) {
                known = true;
                target = labels_.FirstOffset(i);
            }
        if (target)
            box.accept();
        else if (known)
            message->setText(QStringLiteral("%1 lies outside this file.").arg(wanted));
        else
            message->setText(QStringLiteral("There is no label %1.").arg(wanted));
    });
    form_.Boxes().Exec(box);
    if (box.result() != QDialog::Accepted || !target)
        return;
    // Like go-to: the selected column moves through the scroll bar.
    form_.ScrollBar1Model.SetPosition(form_.Flags().Descend ? form_.Doc.BufferSize - 1 - *target : *target);
}

} // namespace rastelo
