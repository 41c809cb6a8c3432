// SPDX-License-Identifier: GPL-3.0-or-later
// The view's one home: each command's change and the notices it announces,
// and the one way a view is built from a request. Links the view alone.
#include "ViewHome.h"
#include "ViewRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rastelo {
namespace {

using Offsets = std::array<int32_t, MaxColumns>;

// The notice sets the table below expects; a field not named here stays at its default.
constexpr ViewNotices None{};
constexpr ViewNotices Layout{.Layout = true};
constexpr ViewNotices Scrolled{.Scrolled = true};
constexpr ViewNotices Look{.Look = true};
constexpr ViewNotices LayoutAndLook{.Layout = true, .Look = true};

// Turns a notice set into text, so two sets compare as strings and a failure reads as the notices
// announced rather than as bytes.
std::string Named(const ViewNotices& n)
{
    return std::string(n.Layout ? "layout " : "") + (n.Scrolled ? "scrolled " : "") + (n.Look ? "look" : "");
}

// A view of `width` columns with `selected` selected, at these offsets.
ViewState At(int32_t width, int32_t selected, const Offsets& offsets = {}, ViewFlags flags = {})
{
    ViewSettings settings;
    settings.ByteWidth = width;
    settings.SelectedColumn = selected;
    settings.ColumnOffsets = offsets;
    // ViewSettings does not derive the cell width from the flags, so a stretched start has to set
    // both; otherwise turning Stretch off would begin from a view that contradicts itself.
    if (flags.Stretch)
        settings.CellWidth = 2 * BaseCellWidth;
    return {settings, flags};
}

// What a command must leave behind. Offsets left out are zero, so {1, 2} also demands zeros in the
// last four columns. Zoom, row height and the address map are not part of it: for those commands
// the table checks the notices and the cell width.
struct Expected {
    int32_t Width, Selected, CellWidth;
    Offsets ColumnOffsets;
    ViewFlags Flags;
};

TEST(ViewState, EachCommandChangesTheViewAndAnnouncesExactlyItsNotices)
{
    struct Case {
        const char* name;
        ViewState start;
        std::function<ViewNotices(ViewState&)> command;
        ViewNotices notices;
        Expected after;
    };
    const ViewFlags mirrored{.Mirror = true};
    const ViewFlags stretched{.Stretch = true};
    // Each row starts from its own view. Mirror moves the selection from 0 to 2 of 3, keeping its
    // place on screen, and needs Layout besides Look only if the drawn columns have different
    // offsets. Scrolling the lead from 4 to 14 adds 10 to all six offsets, so undrawn zeros become
    // 10. Zoom and Stretch multiply: 12 × 2 × 2 is 48. Choosing the width already shown still
    // announces Layout, unlike the other commands repeated here, which announce nothing.
    const Case cases[] = {
        {"Stretch on doubles the cells", At(1, 0), [](ViewState& v) { return v.SetStretch(true); }, Look,
         {1, 0, 24, {}, {.Stretch = true}}},
        {"Stretch off halves them", At(1, 0, {}, stretched), [](ViewState& v) { return v.SetStretch(false); }, Look,
         {1, 0, 12, {}, {}}},
        {"Stretch as it is", At(1, 0, {}, stretched), [](ViewState& v) { return v.SetStretch(true); }, None,
         {1, 0, 24, {}, {.Stretch = true}}},
        {"zoom 2", At(1, 0), [](ViewState& v) { return v.SetZoom(2); }, Look, {1, 0, 24, {}, {}}},
        {"zoom 2 stretched", At(1, 0, {}, stretched), [](ViewState& v) { return v.SetZoom(2); }, Look,
         {1, 0, 48, {}, {.Stretch = true}}},
        {"the zoom it has", At(1, 0), [](ViewState& v) { return v.SetZoom(1); }, None, {1, 0, 12, {}, {}}},
        {"an address map", At(1, 0), [](ViewState& v) { return v.SetMap(AddressMap{0xF000, 0}, 0); }, Look,
         {1, 0, 12, {}, {}}},
        {"no map, as before", At(1, 0), [](ViewState& v) { return v.SetMap(std::nullopt, 0); }, None,
         {1, 0, 12, {}, {}}},
        {"Descend", At(2, 1), [](ViewState& v) { return v.SetDescend(true); }, Layout, {2, 1, 12, {}, {.Descend = true}}},
        {"Ascend as it is", At(2, 1), [](ViewState& v) { return v.SetDescend(false); }, None, {2, 1, 12, {}, {}}},
        {"Invert", At(1, 0), [](ViewState& v) { return v.SetInvert(true); }, Look, {1, 0, 12, {}, {.Invert = true}}},
        {"Playfield mode", At(1, 0), [](ViewState& v) { return v.SetPlayfield(true); }, Look,
         {1, 0, 12, {}, {.Playfield = true}}},
        {"Toggle bit mode", At(1, 0), [](ViewState& v) { return v.SetToggleBit(true); }, Look,
         {1, 0, 12, {}, {.ToggleBit = true}}},
        {"Mirror over columns showing the same bytes", At(3, 0), [](ViewState& v) { return v.SetMirror(true); }, Look,
         {3, 2, 12, {}, mirrored}},
        {"Mirror over columns showing other bytes", At(3, 0, {0, 5, 9}),
         [](ViewState& v) { return v.SetMirror(true); }, LayoutAndLook, {3, 2, 12, {0, 5, 9}, mirrored}},
        {"Mirror off again", At(3, 2, {0, 5, 9}, mirrored), [](ViewState& v) { return v.SetMirror(false); },
         LayoutAndLook, {3, 0, 12, {0, 5, 9}, {}}},
        {"a width", At(1, 0), [](ViewState& v) { return v.SetWidth(3); }, Layout, {3, 0, 12, {}, {}}},
        {"a narrower width keeps the selection drawn", At(6, 4), [](ViewState& v) { return v.SetWidth(2); }, Layout,
         {2, 1, 12, {}, {}}},
        {"the width shown, chosen again", At(2, 1), [](ViewState& v) { return v.SetWidth(2); }, Layout,
         {2, 1, 12, {}, {}}},
        {"Ctrl+W adds a column", At(2, 1), [](ViewState& v) { return v.CycleWidth(); }, Layout, {3, 1, 12, {}, {}}},
        {"Ctrl+W from six to one", At(6, 5), [](ViewState& v) { return v.CycleWidth(); }, Layout, {1, 0, 12, {}, {}}},
        {"another column", At(3, 0), [](ViewState& v) { return v.SelectColumn(2); }, Layout, {3, 2, 12, {}, {}}},
        {"the lead column scrolled carries all", At(3, 0, {4, 5, 6}),
         [](ViewState& v) { return v.Scroll(14, 100); }, Scrolled, {3, 0, 12, {14, 15, 16, 10, 10, 10}, {}}},
        {"another column scrolled moves alone", At(3, 1, {4, 5, 6}),
         [](ViewState& v) { return v.Scroll(7, 100); }, Scrolled, {3, 1, 12, {4, 7, 6}, {}}},
        {"under Mirror the lead is the last column", At(3, 2, {4, 5, 6}, mirrored),
         [](ViewState& v) { return v.Scroll(8, 100); }, Scrolled, {3, 2, 12, {6, 7, 8, 2, 2, 2}, mirrored}},
        {"scrolled to where it is", At(3, 1, {4, 5, 6}), [](ViewState& v) { return v.Scroll(5, 100); }, None,
         {3, 1, 12, {4, 5, 6}, {}}},
        {"Sync offsets", At(3, 1, {4, 5, 6}), [](ViewState& v) { return v.SyncOffsets(); }, Scrolled,
         {3, 1, 12, {5, 5, 5}, {}}},
        {"Sync offsets in sync", At(2, 0, {5, 5, 6}), [](ViewState& v) { return v.SyncOffsets(); }, None,
         {2, 0, 12, {5, 5, 6}, {}}},
        {"offsets set", At(2, 0), [](ViewState& v) { return v.SetOffsets({1, 2}); }, Scrolled, {2, 0, 12, {1, 2}, {}}},
        {"offsets set as they are", At(2, 0, {1, 2}), [](ViewState& v) { return v.SetOffsets({1, 2}); }, None,
         {2, 0, 12, {1, 2}, {}}},
        {"another view taken whole", At(1, 0),
         [](ViewState& v) { return v.Replace(At(2, 1, {0, 3}, {.Invert = true})); },
         {.Layout = true, .Scrolled = true, .Look = true}, {2, 1, 12, {0, 3}, {.Invert = true}}},
        {"the same view taken", At(2, 1, {0, 3}), [](ViewState& v) { return v.Replace(At(2, 1, {0, 3})); }, None,
         {2, 1, 12, {0, 3}, {}}},
    };
    for (const Case& c : cases) {
        // The command works on a copy, as the table is const and its start views have to stay as
        // written.
        ViewState view = c.start;
        // The command runs here, once, since EXPECT_EQ evaluates its arguments a single time. The
        // state checks below depend on it having run first.
        EXPECT_EQ(Named(c.command(view)), Named(c.notices)) << c.name;
        const ViewSettings& s = view.Settings();
        const ViewFlags& f = view.Flags();
        EXPECT_EQ(s.ByteWidth, c.after.Width) << c.name;
        EXPECT_EQ(s.SelectedColumn, c.after.Selected) << c.name;
        EXPECT_EQ(s.CellWidth, c.after.CellWidth) << c.name;
        EXPECT_EQ(s.ColumnOffsets, c.after.ColumnOffsets) << c.name;
        const ViewFlags& e = c.after.Flags;
        // ViewFlags is compared field by field, so a new flag has to be added to both arrays or it
        // goes unchecked. The outer parentheses keep the commas inside the braces from splitting
        // the macro's arguments.
        EXPECT_EQ((std::array{f.Stretch, f.Descend, f.Invert, f.Mirror, f.Playfield, f.ToggleBit}),
                  (std::array{e.Stretch, e.Descend, e.Invert, e.Mirror, e.Playfield, e.ToggleBit}))
            << c.name;
    }
}

// The home says what the plain view says, once a notice, and nothing for a
// command that changes nothing.
TEST(ViewHome, AnnouncesEachNoticeOnce)
{
    ViewHome home;
    // The slots write here in the order the signals arrive. Connected without a context object,
    // they run directly inside the emitting call, so no event loop is needed and the order can be
    // compared.
    std::vector<std::string> heard;
    QObject::connect(&home, &ViewHome::LayoutChanged, [&] { heard.push_back("layout"); });
    QObject::connect(&home, &ViewHome::Scrolled, [&] { heard.push_back("scrolled"); });
    QObject::connect(&home, &ViewHome::LookChanged, [&] { heard.push_back("look"); });
    home.SetWidth(3);
    home.SetInvert(true);
    // Setting the same value again must add nothing to the list.
    home.SetInvert(true);
    // Three different offsets make the Mirror below change which bytes stand where, so it
    // announces layout and then look; equal offsets would give look alone.
    home.SetOffsets({0, 4, 8});
    home.SetMirror(true);
    // Mirror has moved the selection from column 0 to column 2, whose offset is already 8. The
    // step is 0, so no second "scrolled" follows.
    home.Scroll(8, 100);
    EXPECT_EQ(heard, (std::vector<std::string>{"layout", "look", "scrolled", "layout", "look"}))
        << "column 2 already shows offset 8";
    EXPECT_EQ(home.Settings().SelectedColumn, 2);
    EXPECT_TRUE(home.Flags().Mirror && home.Flags().Invert);
}

// One builder for the window's start and the command line's export: the
// width, the flags and the offsets asked for, the cells at the zoom it starts
// from, the mirrored column selected; an offset beyond the end told and no
// offset taken.
TEST(BuildView, MakesTheViewAskedFor)
{
    // A start view at zoom 2, made consistent by hand because the fields do not follow Zoom by
    // themselves. The row height is two cell heights plus a single gap line, which the zoom does
    // not double.
    ViewSettings zoomed;
    zoomed.Zoom = 2;
    zoomed.CellWidth = 2 * BaseCellWidth;
    zoomed.RowHeight = 2 * BaseCellHeight + 1;
    // Beyond is the requested offset that did not fit, or empty if all of them did or there was no
    // file to measure against.
    struct Case {
        const char* name;
        ViewRequest request;
        int32_t bufferSize;
        ViewState start;
        int32_t width, selected, cellWidth;
        Offsets offsets;
        std::optional<int32_t> beyond;
    };
    // Descending, a request for byte 0 of 100 is stored as 99, because such a view reads byte 99 -
    // offset; the column without a request stays at 0. With {1, 100} on 100 bytes the last valid
    // offset is 99, so 100 is reported and the valid 1 is discarded too. An empty buffer ignores
    // the offsets without reporting one. Stretch doubles the start's zoomed cell: 12 × 2 × 2 is
    // 48.
    const Case cases[] = {
        {"nothing asked", {}, 100, {}, 1, 0, 12, {}, {}},
        {"width and offsets", {.Width = 3, .TopOffsets = {0x10, 0x20}}, 100, {}, 3, 0, 12, {0x10, 0x20, 0}, {}},
        {"stretched", {.Stretch = true, .TopOffsets = {}}, 100, {}, 1, 0, 24, {}, {}},
        {"stretched at zoom 2", {.Stretch = true, .TopOffsets = {}}, 100, {zoomed, {}}, 1, 0, 48, {}, {}},
        {"mirrored", {.Width = 2, .Mirror = true, .TopOffsets = {1, 2}}, 100, {}, 2, 1, 12, {1, 2}, {}},
        {"descending counts back from the last byte", {.Width = 2, .Descend = true, .TopOffsets = {0}}, 100, {}, 2,
         0, 12, {99, 0}, {}},
        {"an offset beyond the end", {.Width = 2, .TopOffsets = {1, 100}}, 100, {}, 2, 0, 12, {}, 100},
        {"no file: no offsets", {.Width = 2, .TopOffsets = {5}}, 0, {}, 2, 0, 12, {}, {}},
    };
    for (const Case& c : cases) {
        // The start view supplies what the request does not mention, such as the zoom, while the
        // buffer size decides which offsets are valid.
        const BuiltView built = BuildView(c.request, c.bufferSize, c.start);
        const ViewSettings& s = built.View.Settings();
        EXPECT_EQ(s.ByteWidth, c.width) << c.name;
        EXPECT_EQ(s.SelectedColumn, c.selected) << c.name;
        EXPECT_EQ(s.CellWidth, c.cellWidth) << c.name;
        // The request must leave the zoom as it was, whatever else it changes.
        EXPECT_EQ(s.Zoom, c.start.Settings().Zoom) << c.name;
        EXPECT_EQ(s.ColumnOffsets, c.offsets) << c.name;
        // Compares optionals, so an unexpected report fails just as a missing one does.
        EXPECT_EQ(built.BeyondEnd, c.beyond) << c.name;
        const ViewFlags& f = built.View.Flags();
        // The five flags a request is checked for must reach the view unchanged, even when its
        // offsets were refused or there was no file.
        EXPECT_EQ((std::array{f.Stretch, f.Invert, f.Mirror, f.Playfield, f.Descend}),
                  (std::array{c.request.Stretch, c.request.Invert, c.request.Mirror, c.request.Playfield,
                              c.request.Descend}))
            << c.name;
    }
}

} // namespace
} // namespace rastelo
