// SPDX-License-Identifier: GPL-3.0-or-later
// Each feature keeps its own menu items' states from what the session and
// the view announce: the check of "Column as colours" follows the selected
// column however it was chosen, and the commands on rows are enabled while
// rows are selected.
#include "WindowFixture.h"

#include "RowSelection.h"

#include <QTest>

#include <functional>
#include <string>

namespace rastelo::test {
namespace {

class ItemStates : public WindowTest {
protected:
    // The states the steps below change, by item.
    std::string States() const
    {
        std::string shown;
        if (Form->Columnascolours1->Checked())
            shown += "colours ";
        for (MenuItem* item : {Form->Copybytes1, Form->Fill1, Form->Save1, Form->Undo1})
            if (item->isEnabled())
                shown += item->objectName().toStdString() + " ";
        return shown;
    }
};

TEST_F(ItemStates, EachFeaturesItemsFollowTheNoticesTheyHear)
{
    StartWith(std::vector<uint8_t>(64, 0x18));
    Key(Qt::Key_W, Qt::ControlModifier); // two columns
    ASSERT_EQ(Form->View.ByteWidth, 2);
    Form->Columnascolours1->trigger(); // column 0 as colours
    ASSERT_EQ(States(), "colours Save1 ");
    struct Case {
        const char* step;
        std::function<void()> run;
        const char* states;
    };
    const Case cases[] = {
        {"Tab selects column 1", [this] { Key(Qt::Key_Tab); }, "Save1 "},
        // As a second grid over the session, or a view given at the start, would.
        {"the view selects column 0 itself", [this] { Form->Viewing.SelectColumn(0); }, "colours Save1 "},
        {"Mirror shows column 0 on the right", [this] { Key(Qt::Key_M, Qt::ControlModifier); }, "Save1 "},
        {"Mirror again", [this] { Key(Qt::Key_M, Qt::ControlModifier); }, "colours Save1 "},
        {"a row selected", [this] { Form->Rows().Press(0); }, "colours Copybytes1 Fill1 Save1 "},
        {"Fill on it", [this] { Key(Qt::Key_Insert); }, "colours Copybytes1 Fill1 Save1 Undo1 "},
        {"Esc lets the rows go", [this] { Key(Qt::Key_Escape); }, "colours Save1 Undo1 "},
        {"the file closed", [this] { Form->ResetDocument(); }, ""},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(States(), c.states) << c.step;
    }
}

} // namespace
} // namespace rastelo::test
