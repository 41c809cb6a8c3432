// SPDX-License-Identifier: GPL-3.0-or-later
#include "FindCommands.h"

#include "Geometry.h"
#include "Overview.h"
#include "OverviewModel.h"
#include "Search.h"
#include "SessionWindow.h"
#include "StatusLine.h"

#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace rastelo {

namespace {

// Turns requests from the find box into searches over the document's bytes and shows the outcome
// in the grid, the status bar and the overview. Repeat() picks the search and its start and runs
// it at once or on a worker; both ways end in landed(), which keeps the hit, starts a count if
// there is none, and scrolls. BytesChanging() must run before an edit, as search and count read
// the document's own bytes. The search and its matcher outlive the edit, so the next Repeat() can
// use them again.
bool sameSearch(const FindBox::Search& a, const FindBox::Search& b)
{
    return a.What == b.What && a.Forms.Mirrored == b.Forms.Mirrored && a.Forms.UpsideDown == b.Forms.UpsideDown
        && a.Forms.Inverted == b.Forms.Inverted;
}

// A search whose work may come to more than this (the most a pattern of one
// piece and up to 4 KiB may take over 8 MiB: some 50 ms at a step a
// nanosecond) runs on a worker, with its progress in the status bar; a
// smaller one runs at once on the window's thread. A longer pattern, every
// variant, and every byte that may be anything splitting the pattern into
// more pieces, bring the size down.
constexpr double QuickSearchWork = 6.0 * (8 << 20) + 4096;

} // namespace

FindCommands::FindCommands(FileSession& session) : session_(session), window_(session.Window())
{
    // The session is the receiver, so Qt would not drop this lambda when the commands go; the
    // destructor has to disconnect it.
    heard_ = QObject::connect(&session_, &FileSession::BytesChanging, &session_, [this] { BytesChanging(); });
    search_.Finished = [this](const SearchStep& step) { window_.Guard([&] { landed(step); }); };
    search_.Progressed = [this] { showNote(); };
    count_.Changed = [this] {
        showNote();
        // Hits() is null until the count is done, so progress notices change the note but not the
        // marks.
        if (const HitTally* hits = count_.Hits())
            window_.OverviewPane().SetMarks(hits->Offsets);
    };
}

FindCommands::~FindCommands()
{
    QObject::disconnect(heard_);
    search_.Cancel();
    // The callbacks use this object, so they are cleared before its members are destroyed.
    search_.Finished = nullptr;
    search_.Progressed = nullptr;
    count_.Changed = nullptr;
    if (box_) {
        box_->Closed = nullptr;
    }
}

void FindCommands::ShowBox()
{
    if (!box_) {
        box_ = new FindBox(&window_.Frame());
        box_->Requested = [this](bool forward) { window_.Guard([&] { Repeat(forward); }); };
        // Closing the box ends a count or search still going.
        box_->Closed = [this] {
            search_.Cancel();
            // Only an unfinished count is dropped; a finished one keeps its tally and marks after
            // the box closes.
            if (count_.Running())
                forgetCount();
            showNote();
        };
        // Beside the main window, where the overview is not.
        box_->adjustSize();
        // Placed only when first built; a later ShowBox() leaves the box where the user put it.
        // The size must be settled first, as the place depends on it.
        placeBox();
    }
    box_->show();
    box_->raise();
    box_->activateWindow();
    box_->PatternField->setFocus();
    box_->PatternField->selectAll();
}

void FindCommands::placeBox()
{
    const QScreen* screen = window_.Frame().screen();
    if (!box_ || !screen)
        return;
    auto rect = [](const QRect& r) { return ScreenRect{r.x(), r.y(), r.width(), r.height()}; };
    std::optional<ScreenRect> overview;
    if (window_.OverviewPane().isVisible())
        overview = rect(window_.OverviewPane().frameGeometry());
    const QSize size = box_->frameGeometry().size().expandedTo(box_->sizeHint());
    const ScreenPoint place = BesidePlace(rect(window_.Frame().frameGeometry()), size.width(), size.height(),
                                          rect(screen->availableGeometry()), overview);
    box_->move(place.X, place.Y);
}

void FindCommands::OverviewShown()
{
    // The overview takes its place first; the box moves off it.
    if (!box_ || !box_->isVisible())
        return;
    const QRect overview = window_.OverviewPane().frameGeometry();
    // A box that is already clear of the overview is not moved.
    if (overview.intersects(box_->frameGeometry()))
        placeBox();
}

void FindCommands::Repeat(bool forward)
{
    const auto wanted = box_ ? box_->Current() : std::nullopt;
    if (!wanted && !searched_) {
        ShowBox();
        return;
    }
    if (session_.Doc.BufferSize == 0)
        return;
    // Another search: the last command's note goes.
    window_.StatusBarLine().DropNote();
    // A new search has a new count; it starts after the hit framed now, as
    // the same search again does.
    if (wanted && (!searched_ || !sameSearch(*wanted, *searched_))) {
        forgetCount();
        searched_ = wanted;
        matcher_ = std::make_shared<const Matcher>(searched_->What, searched_->Forms);
    }
    const bool descend = window_.Flags().Descend;
    const int32_t size = session_.Doc.BufferSize;
    const int64_t top = ByteOffsetAt(session_.View, descend, size, session_.View.SelectedColumn, 0);
    const std::optional<int64_t> current = hit_ ? std::optional<int64_t>(hit_->Offset) : std::nullopt;
    if (matcher_->WorkFor(size) > QuickSearchWork) {
        search_.Start(matcher_, session_.Doc.Bytes(), current, top, forward);
        showNote();
        return;
    }
    search_.Cancel();
    landed(SearchOnce(*matcher_, session_.Doc.Bytes(), current, top, forward));
}

void FindCommands::landed(const SearchStep& step)
{
    hit_ = step.Found;
    wrapped_ = step.Wrapped;
    notFound_ = !step.Found;
    if (hit_) {
        if (!count_.Running() && !count_.Hits())
            count_.Start(matcher_, session_.Doc.Bytes());
        session_.Scroll.SetPosition(
            PositionForHit(*hit_, matcher_->Length(), session_.Doc.BufferSize, window_.Flags().Descend));
    }
    window_.RepaintDirect();
    showNote(true);
}

bool FindCommands::StopSearch()
{
    if (!search_.Cancel())
        return false;
    window_.StatusBarLine().SetProgress(this, QString());
    window_.StatusBarLine().SetNote(QStringLiteral("Search stopped"));
    return true;
}

void FindCommands::BytesChanging()
{
    // Nothing to stop or unframe: the common case of every painted cell.
    if (!hit_ && !wrapped_ && !notFound_ && !search_.Running() && !count_.Running() && !count_.Hits())
        return;
    search_.Cancel();
    forgetCount();
    // Remembered before the reset, because only a hit that was framed calls for a repaint.
    const bool framed = hit_.has_value();
    hit_.reset();
    wrapped_ = notFound_ = false;
    showNote();
    if (framed && window_.GridShown())
        window_.RepaintDirect();
}

// Tally and marks go together, or the overview would show hits of a dropped search.
void FindCommands::forgetCount()
{
    count_.Cancel();
    window_.OverviewPane().SetMarks({});
}

// A hit at offset 1568 for a four-byte pattern gives the span {1568, 4}.
std::optional<ByteSpan> FindCommands::Shown() const
{
    if (!hit_ || !matcher_)
        return std::nullopt;
    return ByteSpan{hit_->Offset, static_cast<int64_t>(matcher_->Length())};
}

void FindCommands::showNote(bool landed)
{
    StatusLine& line = window_.StatusBarLine();
    line.SetProgress(this, search_.Running() ? QStringLiteral("Searching, %1%").arg(search_.Percent()) : QString());
    if (search_.Running())
        return;
    QString note;
    if (notFound_) {
        note = QStringLiteral("Not found");
    } else if (hit_) {
        const std::string text = HitText(*hit_, count_.Hits(), count_.Percent());
        note = QString::fromStdString(wrapped_ ? "Search wrapped. " + text : text);
    }
    if (landed || line.Note() == note_)
        line.SetNote(note);
    note_ = note;
}

} // namespace rastelo
