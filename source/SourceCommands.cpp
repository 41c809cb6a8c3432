// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceCommands.h"

#include "Dialogs.h"
#include "FileError.h"
#include "FileSession.h"
#include "Geometry.h"
#include "MenuItem.h"
#include "QtPath.h"
#include "RunArguments.h"
#include "SessionWindow.h"
#include "SourceWrite.h"
#include "StatusLine.h"
#include "TileRows.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cstdlib>

namespace rastelo {

namespace {

// A map file larger than this is no map of a cartridge, nor is a binary
// larger than this one an assembler's build to map (the map keeps a copy).
constexpr int64_t MaxMapBytes = int64_t{64} << 20;
// A map file larger than this is read on a worker, the window going on.
constexpr int64_t LargeMapBytes = int64_t{4} << 20;
// At most this many refusals are listed in the box; the rest are counted.
constexpr size_t ListedRefusals = 12;

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The first twelve are listed and the rest only counted: 15 refusals end in "and 3 more", exactly
// 12 have no such line.
std::string refusalsText(const std::vector<SourceRefusal>& refused)
{
    std::string text = "Nothing was written into the source:";
    for (size_t i = 0; i < refused.size() && i < ListedRefusals; ++i)
        text += "\n" + refused[i].Text();
    if (refused.size() > ListedRefusals)
        text += "\nand " + std::to_string(refused.size() - ListedRefusals) + " more";
    return text;
}

QString noMapText()
{
    return QStringLiteral("No source map is loaded: a dasm listing or ld65 debug file beside the file loads by itself");
}

} // namespace

std::optional<std::string> StoredEditorCommand()
{
    const QString stored = QSettings().value(QStringLiteral("source/editor")).toString();
    if (stored.trimmed().isEmpty())
        return std::nullopt;
    return stored.toStdString();
}

std::string DefaultEditorCommand()
{
    // VISUAL is tried before EDITOR, and one that is set but empty is passed over. EDITOR=vim
    // gives "vim +%l %f".
    for (const char* name : {"VISUAL", "EDITOR"})
        if (const char* editor = std::getenv(name); editor && *editor)
            return std::string(editor) + " +%l %f";
    return {};
}

std::optional<std::vector<std::string>> EditorArguments(const std::string& command, const std::string& file,
                                                        uint32_t line)
{
    auto words = SplitArguments(command);
    if (!words || words->empty())
        return std::nullopt;
    const std::string number = std::to_string(line);
    for (std::string& word : *words)
        for (size_t at = word.find("%l"); at != std::string::npos; at = word.find("%l", at + number.size()))
            word.replace(at, 2, number);
    const std::string program = words->front();
    words->erase(words->begin());
    std::vector<std::string> arguments{program};
    for (std::string& argument : RunArguments(*words, file, FolderOf(file)))
        arguments.push_back(std::move(argument));
    return arguments;
}

// As a child of the window's frame this object is destroyed with it. From here on the session's
// signals drive it: a load starts readMap, a close drops the map, a save may lead to
// WriteIntoSource.
SourceCommands::SourceCommands(FileSession& session, MenuItem& saveWrites)
    : QObject(&session.Window().Frame()), session_(session), window_(session.Window()), saveWrites_(saveWrites)
{
    for (auto notice : {&FileSession::FileOpened, &FileSession::FileReplaced})
        connect(&session_, notice, this, [this](const std::string& path) { fileLoaded(path); });
    connect(&session_, &FileSession::FileClosed, this, [this] { fileClosed(); });
    connect(&session_, &FileSession::Renamed, this, [this](const std::string& path) { filePath_ = path; });
    connect(&session_, &FileSession::Saved, this, [this] { saved(); });
    // Changes on disk are read quietly, since a build can rewrite the map at any moment. With no
    // file open there is nothing to look a map up for.
    mapWatch_.Changed = [this] {
        if (!filePath_.empty())
            window_.Guard([this] { readMap(true); });
    };
}

std::string SourceCommands::mapPathFor(const std::string& path) const
{
    // A chosen map that is gone from the disk is passed over for one beside the file, but the
    // setting is kept and counts again once the map is back.
    const std::string chosen = QSettings().value(FileSettingsKey("sourcemap", path)).toString().toStdString();
    if (!chosen.empty() && FileExists(chosen))
        return chosen;
    return SourceMapBeside(path);
}

void SourceCommands::fileLoaded(const std::string& path)
{
    // The path is set first: readMap finds both the map and the binary through it.
    filePath_ = path;
    saveWrites_.SetChecked(QSettings().value(FileSettingsKey("savewritessource", path), false).toBool());
    readMap(true);
}

void SourceCommands::fileClosed()
{
    // With the count raised, a worker's read still under way cannot put a map back after the
    // close.
    ++reading_;
    window_.StatusBarLine().SetProgress(this, QString());
    filePath_.clear();
    map_.reset();
    pointed_.reset();
    mapWatch_.Stop();
    saveWrites_.SetChecked(false);
}

// Drops the old map first, so an early return or a failed read leaves none. The quiet flag keeps
// error boxes away from reads the user did not ask for; only ChooseMap passes false.
void SourceCommands::readMap(bool quiet)
{
    map_.reset();
    const uint64_t reading = ++reading_;
    // A read that is overtaken returns before it clears its own progress text, so that is done
    // here.
    window_.StatusBarLine().SetProgress(this, QString());
    const std::string mapPath = mapPathFor(filePath_);
    if (mapPath.empty()) {
        mapWatch_.Stop();
        return;
    }
    // The watch is set before the size checks, so a map refused as too large is still followed and
    // a smaller one written in its place is read.
    const FileStamp stamp = StampOf(mapPath);
    mapWatch_.Follow(mapPath, stamp);
    if (session_.Doc.BufferSize > MaxMapBytes)
        return;
    if (stamp.Size > MaxMapBytes) {
        if (!quiet)
            window_.Boxes().ShowError(ExtractFileName(mapPath) + " is too large for a source map.");
        return;
    }
    // What the build made is the binary on disk, whatever is painted in the
    // window meanwhile.
    auto load = [mapPath, binaryPath = filePath_]() -> std::optional<SourceMap> {
        // This may run on a worker, so it holds copies of the paths and touches no member. The
        // bytes read here are gone when it returns; the map keeps its own copy.
        const FileBytes built = ReadWholeFile(binaryPath);
        return LoadSourceMap(mapPath, {built.Data.get(), static_cast<size_t>(built.Size)}, binaryPath);
    };
    auto take = [this, mapPath, quiet](std::optional<SourceMap> map) {
        map_ = std::move(map);
        if (!map_ && !quiet)
            window_.Boxes().ShowError(ExtractFileName(mapPath) + " is no dasm listing or ld65 debug file of "
                                      + ExtractFileName(filePath_) + ".");
    };
    if (stamp.Size > LargeMapBytes) {
        // A read still going when another starts, or the file closes, is
        // dropped.
        window_.StatusBarLine().SetProgress(this, QStringLiteral("Reading the source map..."));
        using Read = std::pair<std::optional<SourceMap>, std::string>; // the map, or why not
        auto* done = new QFutureWatcher<Read>(this);
        connect(done, &QFutureWatcher<Read>::finished, this, [this, done, reading, take, quiet] {
            // The deletion waits for the event loop, so the result can still be taken from the
            // watcher below.
            done->deleteLater();
            // Each read carries the number it began with: if read 5 ends when the count is at 6,
            // its map is out of date.
            if (reading != reading_)
                return;
            window_.StatusBarLine().SetProgress(this, QString());
            Read read = done->result();
            window_.Guard([&] {
                if (!read.second.empty()) {
                    if (!quiet)
                        window_.Boxes().ShowError(read.second);
                    return;
                }
                take(std::move(read.first));
            });
        });
        // An exception is turned into text on the worker, because the box has to be shown from the
        // window's thread. An empty text means that the load went through.
        done->setFuture(QtConcurrent::run([load]() -> Read {
            try {
                return {load(), {}};
            } catch (const FileError& error) {
                return {std::nullopt, error.what()};
            }
        }));
        return;
    }
    try {
        take(load());
    } catch (const FileError& error) {
        if (!quiet)
            window_.Boxes().ShowError(error.what());
    }
}

void SourceCommands::ChooseMap()
{
    if (!session_.Loaded())
        return;
    const auto chosen = window_.Boxes().OpenFileName(
        "Source maps (*.lst;*.lis;*.list;*.dbg)|*.lst;*.lis;*.list;*.dbg|Any file (*.*)|*.*", "", FolderOf(filePath_),
        "Load source map");
    if (!chosen)
        return;
    // The choice is stored before the read, because readMap finds the map through this setting.
    QSettings().setValue(FileSettingsKey("sourcemap", filePath_), QString::fromStdString(*chosen));
    readMap(false);
    if (map_)
        window_.StatusBarLine().SetNote(QStringLiteral("Source map of %1 lines read").arg(map_->Lines.size()));
}

void SourceCommands::ToggleSaveWrites()
{
    if (!session_.Loaded())
        return;
    saveWrites_.SetChecked(!saveWrites_.Checked());
    QSettings().setValue(FileSettingsKey("savewritessource", filePath_), saveWrites_.Checked());
}

void SourceCommands::saved()
{
    // Without a map a save stays silent here; WriteIntoSource itself would put up the note that
    // none is loaded.
    if (saveWrites_.Checked() && map_)
        WriteIntoSource();
}

void SourceCommands::WriteIntoSource()
{
    if (!session_.Loaded())
        return;
    if (!map_) {
        window_.StatusBarLine().SetNote(noMapText());
        return;
    }
    // The whole write is planned before a source file is changed, against the bytes as they stand
    // in the window. A single refusal is enough to stop.
    const SourcePlan plan = PlanSourceWrite(*map_, session_.Doc.Bytes(), ReadSourceFile);
    if (!plan.Refused.empty()) {
        window_.Boxes().ShowError(refusalsText(plan.Refused));
        return;
    }
    if (plan.Files.empty()) {
        window_.StatusBarLine().SetNote(QStringLiteral("The source already makes these bytes"));
        return;
    }
    // A failed write has put back what it wrote; the error box names the file.
    const std::vector<SourceRefusal> late = WriteSourcePlan(*map_, plan, session_.Doc.Bytes());
    if (!late.empty()) {
        window_.Boxes().ShowError(refusalsText(late));
        return;
    }
    window_.StatusBarLine().SetNote(fromUtf8(RewrittenText(*map_, plan)));
}

// Turns the point into a screen position, then a data column, then an offset, and looks that up in
// the map. It also leaves the offset in pointed_ for OpenSourceLine; a point that misses the grid
// leaves the earlier one there.
std::optional<std::string> SourceCommands::PlaceAt(int32_t x, int32_t y, int32_t clientHeight)
{
    const ViewSettings& view = session_.View;
    const int32_t size = session_.Doc.BufferSize;
    if (!map_ || size == 0)
        return std::nullopt;
    const auto hit = HitTest(GeometryOf(view, session_.Doc.MarginWidth), view.ByteWidth, clientHeight, x, y);
    if (!hit)
        return std::nullopt;
    const int32_t column = DataColumn(hit->ScreenPosition, view.ByteWidth, window_.Flags().Mirror);
    int32_t offset = ByteOffsetAt(view, window_.Flags().Descend, size, column, hit->Row);
    // A pixel of a tile form: the byte of its lowest plane.
    if (!ShowsBits(view)) {
        const auto pixel = TilePixelAt(view, window_.Flags().Mirror, window_.Flags().Descend, size, hit->ScreenPosition,
                                       hit->Row, hit->BitCell);
        if (!pixel)
            return std::nullopt;
        offset = static_cast<int32_t>(TileStream(view.Form).BytesOfPixel(size, pixel->Row, pixel->X).Bytes[0].Offset);
    }
    // Kept before the lookup, so a byte without a source line is remembered too and OpenSourceLine
    // can name it.
    pointed_ = offset;
    const MappedLine* line = map_->At(offset);
    if (!line)
        return std::nullopt;
    return map_->Place(*line);
}

// Returns true only after a command that is not blank has been stored, which OpenSourceLine relies
// on when it reads the setting again. A cancelled or blank answer leaves the stored command as it
// was.
bool SourceCommands::ChooseEditor()
{
    QDialog box(&window_.Frame());
    box.setObjectName(QStringLiteral("SourceEditorBox"));
    box.setWindowTitle(QStringLiteral("Source editor"));
    auto* command = new QLineEdit(&box);
    command->setObjectName(QStringLiteral("EditorCommand"));
    command->setText(fromUtf8(StoredEditorCommand().value_or(DefaultEditorCommand())));
    auto* prompt = new QLabel(QStringLiteral("&Editor and its arguments (%f the file, %l the line):"), &box);
    prompt->setBuddy(command);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(prompt);
    layout->addWidget(command);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    window_.Boxes().Exec(box);
    if (box.result() != QDialog::Accepted || command->text().trimmed().isEmpty())
        return false;
    QSettings().setValue(QStringLiteral("source/editor"), command->text().trimmed());
    return true;
}

void SourceCommands::OpenSourceLine()
{
    if (!session_.Loaded())
        return;
    if (!map_) {
        window_.StatusBarLine().SetNote(noMapText());
        return;
    }
    const ViewSettings& view = session_.View;
    const int32_t size = session_.Doc.BufferSize;
    // The pointed byte may lie past the end if the buffer has shrunk since, so it is tested
    // against the size; otherwise the selected column's byte in row 0 is taken.
    const int32_t offset = pointed_ && *pointed_ < size
                               ? *pointed_
                               : ByteOffsetAt(view, window_.Flags().Descend, size, view.SelectedColumn, 0);
    const MappedLine* line = map_->At(offset);
    if (!line) {
        // The byte named as the margin names it: its offset, or its address.
        window_.StatusBarLine().SetNote(
            QStringLiteral("No source line made the byte at %1")
                .arg(fromUtf8(MarginText(view, size, session_.Doc.AddressFormat, offset))));
        return;
    }
    if (!StoredEditorCommand() && !ChooseEditor())
        return;
    // Path and not Named, as the name in the map may be relative to the map's folder.
    const std::string path = map_->Files[line->File].Path;
    const auto arguments = EditorArguments(*StoredEditorCommand(), path, line->Number);
    if (!arguments) {
        window_.Boxes().ShowError(CannotRunText(*StoredEditorCommand(), "its arguments have a quote that is not closed"));
        return;
    }
    // Started directly with an argument list, never through a shell, and left
    // to run on its own.
    const QString program = fromUtf8(arguments->front());
    // A program given with a slash is used as it stands; a bare name is looked up in PATH, so a
    // missing one is known before the start.
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    QStringList rest;
    for (size_t i = 1; i < arguments->size(); ++i)
        rest << QtPath((*arguments)[i]);
    QProcess process;
    process.setProgram(found.isEmpty() ? program : found);
    process.setArguments(rest);
    // The editor outlives the process object, so it is tied to none of this program's streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A program that was not found is never started, so its error text is given here and not taken
    // from the process.
    if (found.isEmpty() || !process.startDetached())
        window_.Boxes().ShowError(CannotRunText(arguments->front(), found.isEmpty() ? "No such file or directory"
                                                                                  : process.errorString().toStdString()));
    else
        window_.StatusBarLine().SetNote(fromUtf8(map_->Place(*line)) + QStringLiteral(" opened"));
}

} // namespace rastelo
