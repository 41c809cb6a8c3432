// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileWatch.h"
#include "SourceMap.h"

#include <QObject>

#include <optional>
#include <string>

namespace rastelo {

class FileSession;
class MenuItem;
class SessionWindow;

// The source map beside the window: read with the file (GAME.lst, GAME.lis,
// GAME.list or GAME.dbg beside GAME.bin, or the one chosen for it; one over
// 4 MiB on a worker) and followed on disk as the labels are; the status bar's `sprites.asm:42`;
// Write into source, by hand or with each save; and the byte's line opened
// in the user's editor.
class SourceCommands : public QObject {
    Q_OBJECT
public:
    // `saveWrites` is the File menu's check item "Save writes the source too".
    SourceCommands(FileSession& session, MenuItem& saveWrites);

    // File, "Write into source": every byte shown that differs from what the
    // source makes goes into its literal, or, where any is refused, none; the
    // status bar says what was written, a box what was refused and why. The
    // binary's bytes and its history stay as they are.
    void WriteIntoSource();
    // File, "Save writes the source too", remembered for each file.
    void ToggleSaveWrites();
    // File, "Load source map...": a listing or debug file of another name,
    // remembered for the file.
    void ChooseMap();
    // File, "Open source line": the line of the byte last under the pointer
    // (else the selected column's top byte) in the chosen editor; the first
    // time, the editor is asked for.
    void OpenSourceLine();
    // File, "Source editor...": the editor and its arguments, `%f` the file
    // and `%l` the line.
    bool ChooseEditor();

    // "sprites.asm:42" for the byte under the pointer at (x, y) of a grid
    // `clientHeight` pixels high; nothing without a map or a line there.
    std::optional<std::string> PlaceAt(int32_t x, int32_t y, int32_t clientHeight);
    const SourceMap* Map() const { return map_ ? &*map_ : nullptr; }

private:
    void fileLoaded(const std::string& path);
    void fileClosed();
    void saved();
    void readMap(bool quiet);
    std::string mapPathFor(const std::string& path) const;

    FileSession& session_;
    SessionWindow& window_;
    MenuItem& saveWrites_;
    std::string filePath_;
    std::optional<SourceMap> map_;
    // The map file, followed like the file itself: the build writes it anew.
    FileWatch mapWatch_;
    std::optional<int32_t> pointed_; // the byte last under the pointer
    uint64_t reading_ = 0;           // the map read last begun
};

// The editor command remembered between runs, and its default: $VISUAL or
// $EDITOR with `+%l %f` where either is set, else nothing.
std::optional<std::string> StoredEditorCommand();
std::string DefaultEditorCommand();
// The arguments of the editor command for line `line` of `file`: `%f` the
// file and `%l` the line, whole or inside an argument; without `%f` the file
// comes last. Nothing where the command does not split into words.
std::optional<std::vector<std::string>> EditorArguments(const std::string& command, const std::string& file,
                                                        uint32_t line);

} // namespace rastelo
