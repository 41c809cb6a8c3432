// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AddressMap.h"
#include "FileSession.h"
#include "FileWatch.h"
#include "Labels.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

namespace rastelo {

class SessionWindow;

// Addresses as the cartridge sees them and the assembler's labels: the
// address map (remembered for each file), the label file (chosen or found
// beside the file, and followed on disk), and the places they show: the
// margin, the status bar, go-to, Go to label and Copy as source.
class AddressLabels : public QObject {
    Q_OBJECT
public:
    explicit AddressLabels(FileSession& session);

    // After a load or reload: the file's remembered map and its labels.
    void FileLoaded(const std::string& path);
    void FileClosed();

    // View, "Address map...".
    void ChooseMap();
    // File, "Load labels...".
    void ChooseLabels();
    // Options, "Go to label...": to the label's place in the bank shown, or
    // the next bank holding it; again from there, the next bank round.
    void GoToLabel();
    // Selects the rows of the label at `offset`, when Go to label is asked to.
    std::function<void(int32_t offset)> SelectRowsAt;

    // Options, "Goto...": the box takes an offset, or with a map on, an
    // address as the margin shows it.
    void GoTo();
    // The go-to box's reading of what the margin shows with a map on: the
    // byte an address names, or nothing.
    std::optional<int32_t> OffsetOfShown(const std::string& text) const;
    const Labels* Marks() const { return labelsPath_.empty() ? nullptr : &labels_; }
    const std::string& LabelsPath() const { return labelsPath_; }

protected:
    // The margin's tooltip names the labels that start on the row under it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMap(std::optional<AddressMap> map);
    void loadLabels(const std::string& path, bool quiet);
    // The labels read from `path`, as they stood at `stamp`.
    void takeLabels(Labels labels, const std::string& path, const FileStamp& stamp);
    void placeLabels();
    int32_t placeToShow(uint32_t label) const;
    // The label at or before the selected column's top row, in that row's
    // bank, and where it starts.
    struct LabelAtTop {
        std::string Name;
        int32_t Place;
    };
    std::optional<LabelAtTop> labelAtTop() const;
    // Where the labels read again moved the label that was at the top row,
    // the view follows it; what it says of that in the status bar.
    QString followLabel(const std::optional<LabelAtTop>& before);

    FileSession& session_;
    SessionWindow& window_;
    // The client area whose tooltips this answers; events can still reach
    // the filter while the window is being torn down.
    QObject* client_;
    std::string filePath_;
    Labels labels_;
    std::string labelsPath_;
    // The label file as last read: the folder's watch also reports the
    // binary's own saves, and the labels are read again only when their
    // file changed.
    FileStamp labelsStamp_;
    // A large label file is read on a worker; a read still going when
    // another starts, or the file closes, is dropped.
    uint64_t reading_ = 0;
    QFileSystemWatcher watcher_;
    // An assembler writes the label file in pieces: it is read once quiet.
    QTimer settle_;
};

// Where the map and the label file are remembered for a file.
std::optional<AddressMap> StoredMap(const std::string& canonicalPath);
void StoreMap(const std::string& canonicalPath, const std::optional<AddressMap>& map);
// Whether a map, or none, was ever chosen or set for the file.
bool MapChosen(const std::string& canonicalPath);

} // namespace rastelo
