// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddressLabels.h"

#include "Dialogs.h"
#include "FileError.h"
#include "FileIo.h"
#include "Overview.h"
#include "PlainText.h"
#include "Geometry.h"
#include "GotoOffset.h"
#include "Numbers.h"
#include "Format.h"
#include "QtDialogs.h"
#include "ScrollBarModel.h"
#include "SessionWindow.h"
#include "TileRows.h"
#include "StatusLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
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
// A label file larger than this with its listing is read on a worker (a
// million labels take a while, a listing of a big source too).
constexpr int64_t LargeLabelFileBytes = int64_t{4} << 20;

// dasm's listing beside a symbol file (game.sym and game.lst), where there
// is one to read with it.
std::optional<std::string> listingBeside(const std::string& path)
{
    const QFileInfo file(QtPath(path));
    for (const char* extension : {".lst", ".lis", ".list"}) {
        const QString beside = file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1String(extension);
        if (beside == file.filePath() || !QFileInfo(beside).isFile() || QFileInfo(beside).size() > MaxLabelFileBytes)
            continue;
        return NativePath(beside);
    }
    return std::nullopt;
}

// The labels of the file at `path`, placed by the listing beside it where
// the assembler wrote one. Throws FileError.
Labels readLabels(const std::string& path, const std::optional<std::string>& listingPath, int64_t fileSize)
{
    const FileBytes bytes = ReadWholeFile(path);
    Labels labels = Labels::Read({reinterpret_cast<const char*>(bytes.Data.get()), static_cast<size_t>(bytes.Size)});
    if (listingPath) {
        try {
            const FileBytes listing = ReadWholeFile(*listingPath);
            labels.Pin(ListedPlaces({reinterpret_cast<const char*>(listing.Data.get()), static_cast<size_t>(listing.Size)},
                                    fileSize));
        } catch (const FileError&) {
            // An unreadable listing leaves the labels placed by their values.
        }
    }
    return labels;
}

} // namespace

// Reads back what StoreMap wrote: the origin in hex, a comma and the bank size in decimal. "off"
// and a missing entry both split into a single part and give no map, so a caller that must tell
// them apart asks MapChosen.
std::optional<AddressMap> StoredMap(const std::string& path)
{
    const QStringList parts = QSettings().value(FileSettingsKey("addressmap", path)).toString().split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool originOk = false, bankOk = false;
    const uint32_t origin = parts[0].toUInt(&originOk, 16);
    const int32_t bank = parts[1].toInt(&bankOk);
    // Only a bank size that the map dialog offers is accepted; any other number discards the whole
    // entry, origin included.
    if (!originOk || !bankOk || std::find(std::begin(BankSizes), std::end(BankSizes), bank) == std::end(BankSizes))
        return std::nullopt;
    return AddressMap{origin, bank};
}

void StoreMap(const std::string& path, const std::optional<AddressMap>& map)
{
    // A map turned off is remembered as off, so that no reset vector
    // sets one again.
    QSettings().setValue(FileSettingsKey("addressmap", path),
                         map ? QString::number(map->Origin, 16).toUpper() + QLatin1Char(',') + QString::number(map->BankSize)
                             : QStringLiteral("off"));
}

// True for a stored "off" as well, which is how takeLabels knows to leave a file alone whose map
// was turned off.
bool MapChosen(const std::string& path) { return QSettings().contains(FileSettingsKey("addressmap", path)); }

AddressLabels::AddressLabels(FileSession& session)
    : QObject(&session.Window().Frame()), session_(session), window_(session.Window()),
      client_(&window_.ClientWidget())
{
    for (auto notice : {&FileSession::FileOpened, &FileSession::FileReplaced})
        connect(&session_, notice, this, [this](const std::string& path) { FileLoaded(path); });
    connect(&session_, &FileSession::FileClosed, this, [this] { FileClosed(); });
    connect(&session_, &FileSession::Renamed, this, [this](const std::string& path) { FileRenamed(path); });
    client_->installEventFilter(this);
    for (FileWatch* watch : {&labelsWatch_, &listingWatch_})
        watch->Changed = [this] {
            if (!labelsPath_.empty())
                window_.Guard([this] { loadLabels(labelsPath_, true); });
        };
}

std::string AddressLabels::labelFileFor(const std::string& path)
{
    const std::string chosen = QSettings().value(FileSettingsKey("labels", path)).toString().toStdString();
    if (!chosen.empty() && FileExists(chosen))
        return chosen;
    const QFileInfo file(QtPath(path));
    for (const char* extension : {".sym", ".lbl", ".labels"}) {
        const QString beside = file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1String(extension);
        if (QFileInfo::exists(beside))
            return NativePath(beside);
    }
    return {};
}

void AddressLabels::FileLoaded(const std::string& path)
{
    const bool sameFile = path == filePath_;
    filePath_ = path;
    // A map remembered for a file that has grown since may no longer fit.
    std::optional<AddressMap> map = StoredMap(path);
    if (map && !AddressesFit(*map, session_.Doc.BufferSize))
        map.reset();
    applyMap(map);
    if (sameFile && !labelsPath_.empty()) {
        placeLabels();
        return;
    }
    labels_ = {};
    labelsPath_.clear();
    labelsWatch_.Stop();
    listingWatch_.Stop();
    if (const std::string found = labelFileFor(path); !found.empty())
        loadLabels(found, true);
}

void AddressLabels::FileRenamed(const std::string& path)
{
    if (filePath_.empty() || path == filePath_)
        return;
    const std::string old = filePath_;
    filePath_ = path;
    // The bytes are the same under the new name: the map chosen for them
    // goes with them, as does a label file chosen for them.
    if (MapChosen(old))
        StoreMap(path, session_.View.Map);
    const QString key = FileSettingsKey("labels", path);
    const std::string chosen = QSettings().value(FileSettingsKey("labels", old)).toString().toStdString();
    if (!labelsPath_.empty() && chosen == labelsPath_) {
        QSettings().setValue(key, QString::fromStdString(labelsPath_));
        return;
    }
    // Labels found beside the old name give way to those the new name has,
    // as opening it would load them; where it has none, the labels shown
    // stay and are remembered for it.
    const std::string found = labelFileFor(path);
    if (!found.empty()) {
        if (found != labelsPath_)
            loadLabels(found, true);
    } else if (!labelsPath_.empty()) {
        QSettings().setValue(key, QString::fromStdString(labelsPath_));
    }
}

bool AddressLabels::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != client_)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QStringList names;
    if (Marks() && session_.Doc.BufferSize != 0 && help->pos().x() < ShownMarginWidth(session_.View, session_.Doc.MarginWidth)
        && help->pos().y() >= 0) {
        const int32_t row = help->pos().y() / session_.View.RowHeight;
        const int32_t offset =
            ByteOffsetAt(session_.View, window_.Flags().Descend, session_.Doc.BufferSize, session_.View.SelectedColumn, row);
        for (const uint32_t label : labels_.At(offset))
            names << QString::fromUtf8(labels_.Name(label).data(), static_cast<qsizetype>(labels_.Name(label).size()));
    }
    if (names.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), PlainToolTip(names.join(QLatin1Char('\n'))), &window_.ClientWidget());
    return true;
}

void AddressLabels::FileClosed()
{
    ++reading_;
    filePath_.clear();
    labels_ = {};
    labelsPath_.clear();
    window_.OverviewPane().SetLabelMarks(nullptr);
    labelsWatch_.Stop();
    listingWatch_.Stop();
    session_.Viewing.SetMap(std::nullopt, 0);
}

void AddressLabels::applyMap(std::optional<AddressMap> map)
{
    // "bank:address", or an address past FFFF, needs the margin of eight
    // digits; the last byte shows the longest text.
    const int32_t size = session_.Doc.BufferSize;
    session_.Viewing.SetMap(
        map, map && size > 0 && MappedText(*map, size, size - 1).size() > 4 ? AddressLayoutFor(0x10000).MarginWidth : 0);
    placeLabels();
}

// Has to run after each change of the labels, the map or the buffer's size.
void AddressLabels::placeLabels()
{
    labels_.Place(session_.View.Map, session_.Doc.BufferSize);
    // The function looks into labels_ at each call instead of holding a copy, so it follows later
    // changes; this object must outlive its use.
    window_.OverviewPane().SetLabelMarks([this](int32_t from) { return labels_.NextStart(from); });
}

void AddressLabels::loadLabels(const std::string& path, bool quiet)
{
    const FileStamp stamp = StampOf(path);
    if (stamp.Size > MaxLabelFileBytes) {
        if (!quiet)
            window_.Boxes().ShowError(ExtractFileName(path) + " is too large for a label file.");
        return;
    }
    const uint64_t reading = ++reading_;
    // Everything read decides, the listing read with the labels too: a small
    // symbol file beside a listing of 60 MB is a long read.
    const auto listing = listingBeside(path);
    const ReadFrom from{path, stamp, listing, listing ? StampOf(*listing) : FileStamp{}};
    if (stamp.Size + (listing ? from.ListingStamp.Size : 0) > LargeLabelFileBytes) {
        // Read and sorted on a worker; the window goes on meanwhile.
        window_.StatusBarLine().SetProgress(this, QStringLiteral("Reading labels..."));
        auto* done = new QFutureWatcher<std::optional<Labels>>(this);
        connect(done, &QFutureWatcher<std::optional<Labels>>::finished, this, [this, done, from, reading] {
            done->deleteLater();
            std::optional<Labels> labels = done->result();
            if (reading == reading_)
                window_.StatusBarLine().SetProgress(this, QString());
            if (reading != reading_ || !labels)
                return;
            window_.Guard([&] { takeLabels(std::move(*labels), from); });
        });
        const int64_t fileSize = session_.Doc.BufferSize;
        done->setFuture(QtConcurrent::run([path, listing, fileSize]() -> std::optional<Labels> {
            try {
                return readLabels(path, listing, fileSize);
            } catch (const FileError&) {
                return std::nullopt;
            }
        }));
        return;
    }
    // A long read still going is overtaken by this one.
    window_.StatusBarLine().SetProgress(this, QString());
    Labels labels;
    try {
        labels = readLabels(path, listing, session_.Doc.BufferSize);
    } catch (const FileError&) {
        if (quiet)
            return;
        throw;
    }
    takeLabels(std::move(labels), from);
}

void AddressLabels::takeLabels(Labels labels, const ReadFrom& from)
{
    // A rebuild that moves the labels moves the bytes the view was on.
    const std::optional<LabelAtTop> before = from.Path == labelsPath_ ? labelAtTop() : std::nullopt;
    labels_ = std::move(labels);
    labelsPath_ = from.Path;
    placeLabels();
    // A file with no map chosen takes the one its reset vector gives, so
    // that labels land where the processor sees them.
    QString chose;
    if (!session_.View.Map && !MapChosen(filePath_)) {
        const auto map = MapFromResetVector(session_.Doc.Bytes());
        if (map && AddressesFit(*map, session_.Doc.BufferSize)) {
            // Only where it puts more of the labels in the file, or where the
            // assembler's listing placed them all: bytes that merely look
            // like a vector must not move labels given as offsets out.
            const int32_t size = session_.Doc.BufferSize;
            const bool allListed = labels_.Count() > 0 && labels_.Pinned() == labels_.Count();
            if (allListed || labels_.InsideWith(map, size) > labels_.InsideWith(std::nullopt, size)) {
                StoreMap(filePath_, map);
                applyMap(map);
                window_.RunResizeProcedure();
                chose = QString::fromStdString(ResetVectorMapText(*map)) + QStringLiteral("; ");
            }
        }
    }
    const QString followed = followLabel(before);
    // Whatever changed since the stamps were taken is reported at once.
    labelsWatch_.Follow(from.Path, from.Stamp);
    if (from.Listing)
        listingWatch_.Follow(*from.Listing, from.ListingStamp);
    else
        listingWatch_.Stop();
    window_.StatusBarLine().SetNote(chose + QString::fromStdString(LabelsLoadedText(labels_)) + followed);
    if (window_.GridShown())
        window_.RepaintDirect();
}

std::optional<AddressLabels::LabelAtTop> AddressLabels::labelAtTop() const
{
    const ViewSettings& view = session_.View;
    const int32_t size = session_.Doc.BufferSize;
    if (labelsPath_.empty() || size == 0)
        return std::nullopt;
    const int32_t top = ByteOffsetAt(view, window_.Flags().Descend, size, view.SelectedColumn, 0);
    const auto nearest = labels_.Nearest(top);
    if (!nearest)
        return std::nullopt;
    const int32_t place = top - nearest->second;
    const int32_t bank = view.Map && view.Map->BankSize > 0 ? view.Map->BankSize : size;
    if (place / bank != top / bank)
        return std::nullopt;
    return LabelAtTop{std::string(labels_.Name(nearest->first)), place};
}

QString AddressLabels::followLabel(const std::optional<LabelAtTop>& before)
{
    if (!before)
        return {};
    // The label of that name, in the same case; where it falls in several
    // banks, its place in the bank it was in.
    const ViewSettings& view = session_.View;
    const int32_t size = session_.Doc.BufferSize;
    const int32_t bank = view.Map && view.Map->BankSize > 0 ? view.Map->BankSize : size;
    std::optional<int32_t> now;
    for (const uint32_t label : labels_.Named(before->Name)) {
        if (labels_.Name(label) != before->Name)
            continue;
        const std::vector<int32_t> places = labels_.Places(label);
        const auto same =
            std::find_if(places.begin(), places.end(), [&](int32_t p) { return p / bank == before->Place / bank; });
        if (same != places.end())
            now = *same;
        else if (places.size() == 1)
            now = places.front();
        if (now)
            break;
    }
    if (!now || *now == before->Place)
        return {};
    // The column's offset moves by as much as the label did.
    const int32_t top = ByteOffsetAt(view, window_.Flags().Descend, size, view.SelectedColumn, 0);
    const int64_t moved = int64_t{top} + *now - before->Place;
    window_.ScrollTo(static_cast<int32_t>(std::clamp<int64_t>(moved, 0, size - 1)));
    auto shown = [&](int32_t offset) {
        return QString::fromStdString(MarginText(view, size, session_.Doc.AddressFormat, offset));
    };
    return QStringLiteral("; %1 moved from %2 to %3, the view follows it")
        .arg(QString::fromUtf8(before->Name.data(), static_cast<qsizetype>(before->Name.size())), shown(before->Place),
             shown(*now));
}

void AddressLabels::ChooseLabels()
{
    if (session_.Doc.BufferSize == 0)
        return;
    const auto chosen = window_.Boxes().OpenFileName(
        "Label files (*.sym;*.lbl;*.labels)|*.sym;*.lbl;*.labels|Any file (*.*)|*.*", "", FolderOf(filePath_), "Load labels");
    if (!chosen)
        return;
    loadLabels(*chosen, false);
    // Stored after the load, so that a FileError thrown by it leaves the remembered choice alone.
    QSettings().setValue(FileSettingsKey("labels", filePath_), QString::fromStdString(*chosen));
}

void AddressLabels::ChooseMap()
{
    if (session_.Doc.BufferSize == 0)
        return;
    QDialog box(&window_.Frame());
    box.setObjectName(QStringLiteral("AddressMapBox"));
    box.setWindowTitle(QStringLiteral("Address map"));
    auto* use = new QCheckBox(QStringLiteral("&Show addresses instead of offsets"), &box);
    use->setObjectName(QStringLiteral("UseMap"));
    auto* origin = new QLineEdit(&box);
    origin->setObjectName(QStringLiteral("Origin"));
    origin->setInputMask(QString());
    auto* bank = new QComboBox(&box);
    bank->setObjectName(QStringLiteral("BankSize"));
    for (const int32_t size : BankSizes)
        bank->addItem(size == 0 ? QStringLiteral("None") : QStringLiteral("%1 KiB").arg(size / 1024), size);
    auto* message = new QLabel(&box);
    message->setObjectName(QStringLiteral("MapMessage"));
    message->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Origin (hex):"), origin);
    form->addRow(QStringLiteral("&Bank size:"), bank);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(use);
    layout->addLayout(form);
    layout->addWidget(message);
    layout->addWidget(buttons);
    const auto current = session_.View.Map;
    use->setChecked(current.has_value());
    origin->setText(QString::number(current ? current->Origin : 0xF000, 16).toUpper());
    bank->setCurrentIndex(std::max(0, bank->findData(current ? current->BankSize : 0)));
    // The origin is hex digits, at most eight, with or without $ or 0x; OK
    // waits for one whose addresses stay within FFFFFFFF for this file.
    auto originValue = [&] { return ReadHexNumber(origin->text().trimmed().toStdString()); };
    auto check = [&] {
        QString problem;
        if (use->isChecked()) {
            const auto value = originValue();
            const AddressMap map{value.value_or(0), bank->currentData().toInt()};
            if (!value)
                problem = QStringLiteral("The origin is hex digits, such as F000.");
            else if (!AddressesFit(map, session_.Doc.BufferSize))
                problem = QStringLiteral("From %1 this file's addresses would pass FFFFFFFF; choose a lower origin or "
                                         "smaller banks.")
                              .arg(QString::number(map.Origin, 16).toUpper());
        }
        message->setText(problem);
        buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
    };
    QObject::connect(origin, &QLineEdit::textChanged, &box, check);
    QObject::connect(use, &QCheckBox::toggled, &box, check);
    QObject::connect(bank, &QComboBox::currentIndexChanged, &box, check);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    check();
    window_.Boxes().Exec(box);
    if (box.result() != QDialog::Accepted)
        return;
    std::optional<AddressMap> map;
    if (use->isChecked())
        map = AddressMap{originValue().value_or(0), bank->currentData().toInt()};
    StoreMap(filePath_, map);
    applyMap(map);
    window_.RunResizeProcedure();
}

void AddressLabels::GoTo()
{
    const ViewSettings& view = session_.View;
    const int32_t size = session_.Doc.BufferSize;
    const bool descend = window_.Flags().Descend;
    // In a tile form the box shows the first byte of the top row.
    const int32_t current = FirstByteOfUnit(
        view, size, PositionOfOffset(session_.Scroll.Position(), ScrollUnits(view, size), descend));
    // With a map the box speaks of addresses and takes what the margin
    // shows; without one it is as it always was.
    const int32_t top = ShowsBits(view) ? ByteOffsetAt(view, descend, size, view.SelectedColumn, 0) : current;
    const std::string answer = window_.Boxes().InputBox(
        "Goto", view.Map ? "Goto address (Hex):" : "Goto offset (Hex):",
        view.Map ? MarginText(view, size, session_.Doc.AddressFormat, top)
                 : FormatAddress(session_.Doc.AddressFormat, current));
    const int32_t offset = view.Map ? OffsetOfShown(answer).value_or(-1) : ParseHexOffset(answer);
    if (offset >= 0 && offset < size)
        window_.ScrollTo(offset);
    else
        window_.Boxes().ShowInvalid("Invalid offset.");
}

// Gives nothing without a map; a caller must then read the text as a plain offset, as GoTo does.
std::optional<int32_t> AddressLabels::OffsetOfShown(const std::string& text) const
{
    if (!session_.View.Map)
        return std::nullopt;
    return OffsetOfMapped(*session_.View.Map, session_.Doc.BufferSize, text);
}

void AddressLabels::GoToLabel()
{
    if (session_.Doc.BufferSize == 0 || labels_.Count() == 0)
        return;
    QDialog box(&window_.Frame());
    box.setObjectName(QStringLiteral("GoToLabelBox"));
    box.setWindowTitle(QStringLiteral("Goto label"));
    auto* name = new QLineEdit(&box);
    name->setObjectName(QStringLiteral("LabelName"));
    // The list filters as one types: any part of the name, in any case. The
    // labels do the filtering (a million names in milliseconds); the
    // completer only shows what they found.
    auto* shown = new QStringListModel(&box);
    auto* completer = new QCompleter(shown, &box);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(12);
    completer->setWidget(name);
    auto* message = new QLabel(&box);
    message->setObjectName(QStringLiteral("LabelMessage"));
    // It names labels and the text typed, which are never markup.
    message->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    auto* prompt = new QLabel(QStringLiteral("&Label:"), &box);
    prompt->setBuddy(name);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(prompt);
    layout->addWidget(name);
    layout->addWidget(message);
    // The label's rows can be selected on the way, for the block commands.
    auto* selectRows = new QCheckBox(QStringLiteral("&Select its rows"), &box);
    selectRows->setObjectName(QStringLiteral("SelectItsRows"));
    selectRows->setChecked(QSettings().value(QStringLiteral("gotolabel/selectrows"), false).toBool());
    layout->addWidget(selectRows);
    layout->addWidget(buttons);
    auto nameOf = [this](uint32_t label) {
        return QString::fromUtf8(labels_.Name(label).data(), static_cast<qsizetype>(labels_.Name(label).size()));
    };
    constexpr size_t Listed = 200;
    // The completion moved to in the list, with the arrow keys or the mouse.
    // The list's current row alone is no choice: the list puts it on its first
    // row by itself.
    QString chosenInList;
    QObject::connect(completer, qOverload<const QString&>(&QCompleter::highlighted), &box,
                     [&](const QString& text) { chosenInList = text; });
    auto showList = [&, shown, completer] {
        chosenInList.clear();
        if (shown->rowCount() == 0)
            completer->popup()->hide();
        else
            completer->complete();
    };
    QObject::connect(name, &QLineEdit::textEdited, &box, [&, shown](const QString& text) {
        message->clear();
        QStringList names;
        for (const uint32_t label : labels_.Containing(text.trimmed().toStdString(), Listed))
            names << nameOf(label);
        shown->setStringList(names);
        showList();
    });
    std::optional<uint32_t> target;
    // One Enter goes: to the completion chosen in the list, to the label
    // named (in any case, the same case first), or to the only label that
    // holds what was typed. Where several hold it, the box says how many and
    // shows them again to choose from.
    auto go = [&](const QString& typed) {
        const std::string wanted = typed.trimmed().toStdString();
        std::vector<uint32_t> candidates = labels_.Named(wanted);
        std::stable_partition(candidates.begin(), candidates.end(),
                              [&](uint32_t label) { return labels_.Name(label) == wanted; });
        if (candidates.empty())
            candidates = labels_.Containing(wanted, 2);
        if (candidates.size() > 1 && labels_.Named(wanted).empty()) {
            const size_t many = labels_.Containing(wanted, Listed + 1).size();
            message->setText(QStringLiteral("%1 labels hold %2; choose one from the list.")
                                 .arg(many > Listed ? QStringLiteral("More than %1").arg(Listed) : QString::number(many),
                                      typed.trimmed()));
            showList();
            return;
        }
        if (candidates.empty()) {
            message->setText(QStringLiteral("There is no label %1.").arg(typed.trimmed()));
            return;
        }
        for (const uint32_t label : candidates)
            if (!labels_.Places(label).empty()) {
                target = label;
                break;
            }
        if (target)
            box.accept();
        else
            message->setText(QStringLiteral("%1 lies outside this file.").arg(nameOf(candidates.front())));
    };
    // Enter in the list activates its current row, chosen or not.
    QObject::connect(completer, qOverload<const QString&>(&QCompleter::activated), &box, [&](const QString& row) {
        if (chosenInList.isEmpty() || row != chosenInList) {
            go(name->text());
            return;
        }
        name->setText(row);
        go(row);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, [&] {
        go(completer->popup()->isVisible() && !chosenInList.isEmpty() ? chosenInList : name->text());
    });
    window_.Boxes().Exec(box);
    QSettings().setValue(QStringLiteral("gotolabel/selectrows"), selectRows->isChecked());
    if (box.result() != QDialog::Accepted || !target)
        return;
    const int32_t place = placeToShow(*target);
    // Like go-to: the selected column moves through the scroll bar.
    window_.ScrollTo(place);
    if (selectRows->isChecked() && SelectRowsAt)
        SelectRowsAt(place);
    const auto& map = session_.View.Map;
    if (map && map->BankSize > 0 && session_.Doc.BufferSize > map->BankSize)
        window_.StatusBarLine().SetNote(QStringLiteral("%1, bank %2 of %3")
                                            .arg(nameOf(*target))
                                            .arg(place / map->BankSize)
                                            .arg((session_.Doc.BufferSize + map->BankSize - 1) / map->BankSize));
}

// The label must have at least one place and the buffer must not be empty: places.front() and the
// divisions by `bank` rely on it. GoToLabel sees to both before it calls.
int32_t AddressLabels::placeToShow(uint32_t label) const
{
    // The place in the bank shown now, or the next bank holding the label;
    // from the label itself, the next bank round, so that going to it again
    // goes round the banks.
    const std::vector<int32_t> places = labels_.Places(label);
    const ViewSettings& view = session_.View;
    const int32_t size = session_.Doc.BufferSize;
    const int32_t top = ByteOffsetAt(view, window_.Flags().Descend, size, view.SelectedColumn, 0);
    // Without banks the whole file is one bank, so every place lies in bank 0 and the search below
    // gives the first.
    const int32_t bank = view.Map && view.Map->BankSize > 0 ? view.Map->BankSize : size;
    const auto here = std::find(places.begin(), places.end(), top);
    if (here != places.end())
        return std::next(here) == places.end() ? places.front() : *std::next(here);
    // Takes the first match in list order, which is the nearest bank only if the places ascend.
    // With banks of 4096 and places 100, 4196 and 8292, a top of 5000 is in bank 1 and gives 4196;
    // from 4196 the step above gives 8292, and from 8292 it goes back to 100.
    const auto next = std::find_if(places.begin(), places.end(), [&](int32_t p) { return p / bank >= top / bank; });
    return next == places.end() ? places.front() : *next;
}

} // namespace rastelo
