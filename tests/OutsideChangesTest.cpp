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

} // namespace
} // namespace rastelo
