// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's recent files: newest first, each once, eight at most,
// kept between runs and written soon after a change, and an entry whose file is gone says so and leaves.
#include "RecentFiles.h"
#include "RecentList.h"
#include "WindowFixture.h"

#include <QMenu>
#include <QSettings>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rastelo::test {
namespace {

TEST(RecentList, NewestFirstEachOnceEightAtMost)
{
    RecentList list({"a", "", "b"});
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"a", "b"}));
    list.Opened("b");
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"b", "a"}));
    for (const char* name : {"1", "2", "3", "4", "5", "6", "7"})
        list.Opened(name);
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"7", "6", "5", "4", "3", "2", "1", "b"}));
    list.Remove("4");
    EXPECT_EQ(list.Files().size(), 7u);
}

class Recent : public WindowTest {
protected:
    QStringList Entries() const
    {
        QStringList texts;
        for (QAction* action : Form->Recent1->menu()->actions())
            texts << action->text();
        return texts;
    }
};

TEST_F(Recent, OpenedFilesAreKeptBetweenRunsAndAGoneOneLeaves)
{
    Start();
    const std::string a = Dir.Write("a.bin", {1}), b = Dir.Write("b.bin", {2}), gone = Dir.Write("gone.bin", {3});
    for (const std::string& name : {a, gone, b}) {
        Dialogs.OpenNames = {name};
        Form->Open2->trigger();
    }
    EXPECT_EQ(Entries(), (QStringList{QString::fromStdString("&1 " + b), QString::fromStdString("&2 " + gone),
                                      QString::fromStdString("&3 " + a)}));
    // On disk a moment later, while the window stays open, so that a crash
    // does not take the list with it.
    const auto onDisk = [&] {
        std::ifstream file(QSettings().fileName().toStdString());
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        return text.find(b) != std::string::npos;
    };
    for (int waited = 0; waited < 10000 && !onDisk(); waited += 50)
        QTest::qWait(50);
    EXPECT_TRUE(onDisk());

    Form.reset(); // this run ends
    Start();      // and the next one begins
    ASSERT_EQ(Form->Recent->Files(), (std::vector<std::string>{b, gone, a}));
    EXPECT_TRUE(Form->Recent1->isEnabled());

    Form->Recent1->menu()->actions()[2]->trigger();
    EXPECT_EQ(Form->OpenDialog1.FileName, a);
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{1}));
    EXPECT_EQ(Form->Recent->Files().front(), a);

    std::filesystem::remove(gone);
    Form->Recent1->menu()->actions()[2]->trigger();
    EXPECT_EQ(Dialogs.Invalids, std::vector<std::string>{gone + " is no longer there, and leaves the recent files."});
    EXPECT_EQ(Form->Recent->Files(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(Bytes(), (std::vector<uint8_t>{1})) << "what was loaded stays";
}

} // namespace
} // namespace rastelo::test
