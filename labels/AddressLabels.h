// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AddressMap.h"
#include "FileSession.h"
#include "FileWatch.h"
#include "Labels.h"

#include <QObject>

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
    // Save as: the file goes on under `path`, its labels with it.
    void FileRenamed(const std::string& path);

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
    // The label file opening `path` loads: the one chosen for it, else one
    // beside it; empty for none.
    static std::string labelFileFor(const std::string& path);
    void loadLabels(const std::string& path, bool quiet);
    // The labels read from `path` and the listing beside it, as they stood
    // at their stamps.
    struct ReadFrom {
        std::string Path;
        FileStamp Stamp;
        std::optional<std::string> Listing;
        FileStamp ListingStamp;
    };
    void takeLabels(Labels labels, const ReadFrom& from);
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
    // A large label file is read on a worker; a read still going when
    // another starts, or the file closes, is dropped.
    uint64_t reading_ = 0;
    // The label file and the listing read with it, followed like the file
    // itself (the assembler writes them all): each is read again once it
    // changed and settled, whatever links and renames bring it.
    FileWatch labelsWatch_;
    FileWatch listingWatch_;
};

// Where the map and the label file are remembered for a file.
std::optional<AddressMap> StoredMap(const std::string& canonicalPath);
void StoreMap(const std::string& canonicalPath, const std::optional<AddressMap>& map);
// Whether a map, or none, was ever chosen or set for the file.
bool MapChosen(const std::string& canonicalPath);

} // namespace rastelo
