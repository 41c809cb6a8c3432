// SPDX-License-Identifier: GPL-3.0-or-later
// The View and Options items show the view's state and send it commands:
// their keys change the view, and a view changed elsewhere shows in their
// checks, which the next key then starts from.
#include "WindowFixture.h"

#include <functional>
#include <string>

namespace rastelo::test {
namespace {

class ViewMenu : public WindowTest {
protected:
    // Every check the View and Options menus show of the view, by name.
    std::string Checks() const
    {
        std::string shown;
        for (MenuItem* item : {Form->Stretch1, Form->Ascend1, Form->Desend1, Form->Invert1, Form->Mirror1,
                               Form->Playfield1, Form->Bitmode, Form->N1, Form->N2, Form->N3, Form->N4, Form->N5,
                               Form->N6})
            if (item->Checked())
                shown += item->objectName().toStdString() + " ";
        return shown;
    }
};

TEST_F(ViewMenu, TheItemsKeysChangeTheViewAndTheirChecksFollowIt)
{
    StartWith(CountingBytes(1000));
    ASSERT_EQ(Checks(), "Ascend1 N1 ");
    struct Case {
        int key;
        std::function<bool(const ViewState&)> changed;
        const char* checks;
    };
    const Case cases[] = {
        {Qt::Key_T, [](const ViewState& v) { return v.Flags().Stretch && v.Settings().CellWidth == 24; },
         "Stretch1 Ascend1 N1 "},
        {Qt::Key_D, [](const ViewState& v) { return v.Flags().Descend; }, "Stretch1 Desend1 N1 "},
        {Qt::Key_I, [](const ViewState& v) { return v.Flags().Invert; }, "Stretch1 Desend1 Invert1 N1 "},
        {Qt::Key_W, [](const ViewState& v) { return v.Settings().ByteWidth == 2; }, "Stretch1 Desend1 Invert1 N2 "},
        {Qt::Key_M, [](const ViewState& v) { return v.Flags().Mirror && v.Settings().SelectedColumn == 1; },
         "Stretch1 Desend1 Invert1 Mirror1 N2 "},
        {Qt::Key_P, [](const ViewState& v) { return v.Flags().Playfield; },
         "Stretch1 Desend1 Invert1 Mirror1 Playfield1 N2 "},
        {Qt::Key_B, [](const ViewState& v) { return v.Flags().ToggleBit; },
         "Stretch1 Desend1 Invert1 Mirror1 Playfield1 Bitmode N2 "},
        {Qt::Key_A, [](const ViewState& v) { return !v.Flags().Descend; },
         "Stretch1 Ascend1 Invert1 Mirror1 Playfield1 Bitmode N2 "},
        {Qt::Key_T, [](const ViewState& v) { return !v.Flags().Stretch && v.Settings().CellWidth == 12; },
         "Ascend1 Invert1 Mirror1 Playfield1 Bitmode N2 "},
    };
    for (const Case& c : cases) {
        const std::string name = QKeySequence(Qt::CTRL | Qt::Key(c.key)).toString().toStdString();
        Key(c.key, Qt::ControlModifier);
        EXPECT_TRUE(c.changed(Form->Viewing.State())) << name;
        EXPECT_EQ(Checks(), c.checks) << name;
    }
    Form->N5->trigger();
    EXPECT_EQ(Form->View.ByteWidth, 5);
    EXPECT_EQ(Checks(), "Ascend1 Invert1 Mirror1 Playfield1 Bitmode N5 ");
}

// The view set from elsewhere (the start, a feature) shows in the checks,
// and each item's key then turns over what the view holds.
TEST_F(ViewMenu, AViewSetElsewhereShowsInTheChecksAndTheKeysStartFromIt)
{
    StartWith(CountingBytes(1000));
    Form->Viewing.SetStretch(true);
    Form->Viewing.SetDescend(true);
    Form->Viewing.SetInvert(true);
    Form->Viewing.SetMirror(true);
    Form->Viewing.SetPlayfield(true);
    Form->Viewing.SetToggleBit(true);
    Form->Viewing.SetWidth(4);
    EXPECT_EQ(Checks(), "Stretch1 Desend1 Invert1 Mirror1 Playfield1 Bitmode N4 ");
    for (int key : {Qt::Key_T, Qt::Key_A, Qt::Key_I, Qt::Key_M, Qt::Key_P, Qt::Key_B})
        Key(key, Qt::ControlModifier);
    EXPECT_EQ(Checks(), "Ascend1 N4 ");
    const ViewFlags& flags = Form->Flags();
    EXPECT_FALSE(flags.Stretch || flags.Descend || flags.Invert || flags.Mirror || flags.Playfield || flags.ToggleBit);
    EXPECT_EQ(Form->View.CellWidth, 12);
    Form->Viewing.CycleWidth();
    EXPECT_EQ(Checks(), "Ascend1 N5 ");
    // Ctrl+W runs from the width the view holds.
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Form->View.ByteWidth, 6);
    EXPECT_EQ(Checks(), "Ascend1 N6 ");
}

} // namespace
} // namespace rastelo::test
