// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ByteSpan.h"
#include "FileSession.h"
#include "FindBox.h"
#include "HitCount.h"
#include "Painter.h"
#include "SearchRun.h"

#include <QString>

#include <memory>
#include <optional>

namespace rastelo {

class SessionWindow;

// Find..., Find next and Find previous: the box, the hit shown in the grid,
// the status bar's word on it and the overview's marks.
class FindCommands {
public:
    explicit FindCommands(FileSession& session);
    ~FindCommands();

    // Opens the box, or brings it forward.
    void ShowBox();
    // Searches again for what the box holds; with no search yet, opens the box.
    void Repeat(bool forward);
    // Before the bytes change: the hit is no longer framed and the count
    // and any search stop. Heard from the session before every edit, undo,
    // redo, reload and close.
    void BytesChanging();
    // Esc: stops a search still running; true when there was one.
    bool StopSearch();
    bool Searching() const { return search_.Running(); }
    // The overview came up: the box moves where it does not cover it.
    void OverviewShown();

    std::optional<ByteSpan> Shown() const;
    FindBox* Box() const { return box_; }
    const HitCount& Count() const { return count_; }

private:
    // Shows the search's progress, and its note where it is new (`landed`)
    // or still the one shown: a note another command or a moved view took
    // away is not brought back by the count going on.
    void showNote(bool landed = false);
    void forgetCount();
    void landed(const SearchStep& step);
    void placeBox();

    FileSession& session_;
    SessionWindow& window_;
    FindBox* box_ = nullptr;
    // The search last run, rebuilt when the box's search differs.
    std::optional<FindBox::Search> searched_;
    std::shared_ptr<const Matcher> matcher_;
    std::optional<Hit> hit_;
    bool wrapped_ = false;
    // The note last shown for the search.
    QString note_;
    bool notFound_ = false;
    HitCount count_;
    // The session's notice heard, let go of when the commands go.
    QMetaObject::Connection heard_;
    SearchRun search_;
};

} // namespace rastelo
