// SPDX-License-Identifier: GPL-3.0-or-later
// What the window does about another program's changes to the loaded file,
// on plain data: the step for each state, asking once, and the save after.
#include "OutsideChanges.h"

#include <gtest/gtest.h>

namespace rastelo {
namespace {

using Step = OutsideChanges::Step;

TEST(OutsideChanges, EachStateHasItsStep)
{
    struct Case {
        const char* State;
        bool Loaded, Modified;
        Step Expected;
        bool AsksBeforeSave;
    };
    for (const Case& c : {Case{"no file", false, false, Step::Nothing, false},
                          Case{"no file, a stale flag", false, true, Step::Nothing, false},
                          Case{"no unsaved edits", true, false, Step::Reload, false},
                          Case{"unsaved edits", true, true, Step::AskThenReload, true}}) {
        OutsideChanges changes;
        EXPECT_EQ(changes.Changed(c.Loaded, c.Modified), c.Expected) << c.State;
        EXPECT_EQ(changes.AskBeforeSave(), c.AsksBeforeSave) << c.State;
    }
}

TEST(OutsideChanges, UnsavedEditsAreAskedAboutOnceUntilSettled)
{
    OutsideChanges changes;
    ASSERT_EQ(changes.Changed(true, true), Step::AskThenReload);
    // The answer was No: the edits stay, and so does the question for a save.
    EXPECT_EQ(changes.Changed(true, true), Step::Nothing) << "asked once already";
    EXPECT_TRUE(changes.AskBeforeSave());
    EXPECT_EQ(changes.Changed(true, false), Step::Reload) << "edits undone: the file is followed again";

    changes.Settled(); // saved, reloaded or another file
    EXPECT_FALSE(changes.AskBeforeSave());
    EXPECT_EQ(changes.Changed(true, true), Step::AskThenReload) << "a new change asks anew";
}

// A reload that found the file empty waits for its writer and then reloads
// without asking; an edit in between makes the next change ask.
TEST(OutsideChanges, AnEditWhileAReloadWaitsMakesTheNextChangeAsk)
{
    for (const bool answeredYes : { false, true }) {
        OutsideChanges changes;
        if (answeredYes) {
            ASSERT_EQ(changes.Changed(true, true), Step::AskThenReload);
        }
        changes.ReloadWaiting();
        OutsideChanges untouched = changes;
        EXPECT_EQ(untouched.Changed(true, true), Step::Reload) << answeredYes << ": the writer finished, no edit since";

        changes.Edited();
        EXPECT_EQ(changes.Changed(true, true), Step::AskThenReload) << answeredYes;
        EXPECT_TRUE(changes.AskBeforeSave()) << answeredYes << ": kept edits make a save ask";
        EXPECT_EQ(changes.Changed(true, true), Step::Nothing) << answeredYes << ": asked once";
    }
}

TEST(OutsideChanges, AnEditWithNoReloadWaitingChangesNothing)
{
    OutsideChanges changes;
    ASSERT_EQ(changes.Changed(true, true),
        Step::AskThenReload); // No: the edits are kept
    changes.Edited();
    EXPECT_EQ(changes.Changed(true, true), Step::Nothing) << "asked once already";
    EXPECT_TRUE(changes.AskBeforeSave());
}

// An empty file opened waits for its bytes as a reload that found it empty
// does: with nothing loaded, the change loads them, again after a change
// that found the file still empty; settled (another file, a reset), a change
// does nothing.
TEST(OutsideChanges, AnEmptyFileOpenedLoadsTheBytesThatArrive)
{
    OutsideChanges changes;
    changes.ReloadWaiting();
    EXPECT_EQ(changes.Changed(false, false), Step::Reload);
    changes.ReloadWaiting();
    EXPECT_EQ(changes.Changed(false, false), Step::Reload) << "the file was still empty";
    EXPECT_FALSE(changes.AskBeforeSave());
    changes.Settled();
    EXPECT_EQ(changes.Changed(false, false), Step::Nothing);
    EXPECT_EQ(OutsideChanges::AwaitedText("game.bin"), "game.bin is empty; it is loaded as soon as bytes arrive");
}

} // namespace
} // namespace rastelo
