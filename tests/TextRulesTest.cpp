// SPDX-License-Identifier: GPL-3.0-or-later
// The small text rules: access keys, the error box's full stop, address
// formatting and the go-to reader.
#include "AccessKeys.h"
#include "ErrorText.h"
#include "Format.h"
#include "GotoOffset.h"
#include "Guard.h"
#include "ScriptedDialogs.h"
#include "ScrollBarModel.h"
#include "QtDialogs.h"
#include "TForm1.h"

#include <gtest/gtest.h>

namespace rastelo {
namespace {

using Captions = std::vector<std::string>;

// A caption that already holds an ampersand comes back unchanged; the others get one before their
// first letter that is still free on that level.
TEST(AccessKeys, MenuLevelsGetTheirFirstFreeLetter)
{
    EXPECT_EQ(AssignAccessKeys({"&File", "&View", "Options", "&About"}),
              (Captions{"&File", "&View", "&Options", "&About"}));
    EXPECT_EQ(AssignAccessKeys({"Stretch", "Ascend", "Descend", "Invert", "Mirror", "Playfield mode", "Byte width"}),
              (Captions{"&Stretch", "&Ascend", "&Descend", "&Invert", "&Mirror", "&Playfield mode", "&Byte width"}));
    EXPECT_EQ(AssignAccessKeys({"Goto address", "Toggle bit mode", "Sync offsets"}),
              (Captions{"&Goto address", "&Toggle bit mode", "&Sync offsets"}));
}

TEST(AccessKeys, TakenLettersAreSkippedWhetherOwnedOrAssignedEarlier)
{
    // "Save" owns S, so "Sync" moves on to y, and "Step" to t.
    EXPECT_EQ(AssignAccessKeys({"Sync", "&Save", "Step"}), (Captions{"S&ync", "&Save", "S&tep"}));
    // The first caption takes a and the second b, so the third has no letter left and stays
    // without a key.
    EXPECT_EQ(AssignAccessKeys({"ab", "ba", "ab"}), (Captions{"&ab", "&ba", "ab"}));
    // The key is reported in upper case. A doubled ampersand stands for the character itself, so
    // it yields 0, meaning no key.
    EXPECT_EQ(AccessKeyOf("Save &as..."), 'A');
    EXPECT_EQ(AccessKeyOf("Fish && chips"), 0);
}

// The last character decides: a stop is added when it sorts after '.', as digits and letters do in
// ASCII. Empty text has no last character and stays empty.
TEST(ErrorBoxText, AFullStopFollowsLettersAndDigits)
{
    EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
    EXPECT_EQ(ErrorBoxText("I/O error 5"), "I/O error 5.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Really?"), "Really?.") << "'?' sorts after '.'";
    EXPECT_EQ(ErrorBoxText("Why!"), "Why!") << "'!' sorts before '.'";
    EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(FormatAddress, UpperCaseZeroPaddedUnsigned)
{
    EXPECT_EQ(FormatAddress("%4.4x", 255), "00FF");
    EXPECT_EQ(FormatAddress("%8.8x", 255), "000000FF");
    EXPECT_EQ(FormatAddress("%4.4x", 0x1A0), "01A0");
    // The width in the format is a minimum, so a fifth digit is kept and not cut off.
    EXPECT_EQ(FormatAddress("%4.4x", 0x12345), "12345");
    // A negative value prints as its 32-bit pattern.
    EXPECT_EQ(FormatAddress("%8.8x", -1), "FFFFFFFF");
}

// The value is limited to 32 bits, not the number of digits, so leading zeros may go on. -1 marks
// rejected text, yet FFFFFFFF gives the same result, as its bits are those of -1; 100000000 needs
// a 33rd bit and is refused.
TEST(ParseHexOffset, AcceptsOnlyBareHexDigitsWithin32Bits)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    for (const Case c : {Case{"1f", 0x1F},
                         {"1F", 0x1F},
                         {"00000010", 16},
                         {"0000000000000010", 16},
                         {"7FFFFFFF", INT32_MAX},
                         {"FFFFFFFF", -1},
                         {"80000000", INT32_MIN},
                         {"100000000", -1},
                         {"", -1},
                         {"-1", -1},
                         {"$10", -1},
                         {" 10", -1},
                         {"10 ", -1},
                         {"0x10", -1},
                         {"+10", -1},
                         {"g", -1},
                         {"1.5", -1}}) {
        EXPECT_EQ(ParseHexOffset(c.text), c.value) << '"' << c.text << '"';
    }
}

// Guarded answers false when the handler threw and true when it ran to its end. Two recorded
// messages for three calls show that the successful one opened no box.
TEST(Guard, AnErrorEndsTheHandlerAndShowsTheBox)
{
    test::ScriptedDialogs dialogs;
    bool after = false;
    EXPECT_FALSE(Guarded(dialogs, [&] {
        throw std::bad_alloc();
        after = true;
    }));
    EXPECT_FALSE(Guarded(dialogs, [] { throw ScrollBarRangeError(); }));
    EXPECT_TRUE(Guarded(dialogs, [] {}));
    EXPECT_FALSE(after);
    EXPECT_EQ(dialogs.Errors, (std::vector<std::string>{"Out of memory.", "Scrollbar property out of range."}));
}

// Qt takes the patterns from the last pair of brackets, separated by spaces. "*.*" becomes "*"
// because as a pattern it would miss names without a dot.
TEST(QtNameFilters, EachEntryKeepsItsDescriptionAndGetsPatternsQtCanMatch)
{
    EXPECT_EQ(QtNameFilters(FileFilter),
              (QStringList{"Binary files (*.bin;*.a26) (*.bin *.a26)", "Any file (*.*) (*)"}));
}

} // namespace
} // namespace rastelo
