// The number prompt against an in-memory window and a real settings file.
#include "ui/number_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "interface/resource_ids.h"
#include "settings/settings.h"
#include "tests/support/test_files.h"
#include "tests/ui/fake_window.h"

namespace tidewick {
namespace {

using test::Exists;
using test::FakeWindow;
using test::TempDir;
using test::WriteBytes;

// Each test gets its own temporary directory. The settings file path lies inside it but is not
// created until a prompt writes to it.
class NumberPromptTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string settings = dir.File("tidewick.ini");
    FakeWindow window;
    NumberDialog dialog;

    // Fresh window and dialog objects are assigned before the prompt is built, so Ended, Messages,
    // Confirmed and Value left by an earlier Open do not carry into the next one.
    NumberPrompt Open(NumberPromptMode mode) {
        window = FakeWindow();
        dialog = NumberDialog();
        dialog.Mode = mode;
        dialog.SettingsPath = settings;
        NumberPrompt prompt(dialog, window);
        prompt.Open();
        return prompt;
    }
    // Missing keys read as -99, a number no case writes, so an absent key is told apart from any
    // stored value.
    std::int32_t Stored(const char* key) { return ReadIntSetting("Settings", key, -99, settings); }
};

struct ModeCase {
    NumberPromptMode mode;
    const char* caption;
    const char* label;
    const char* key;
};

const ModeCase kModes[] = {
    {NumberPromptMode::AddIndents, "Add Indents", "Number of spaces to indent each line:", "AddIndentsLast"},
    {NumberPromptMode::RemoveIndents, "Remove Indents", "Number of spaces to remove from each line:",
     "RemoveIndentsLast"},
    {NumberPromptMode::NumberLines, "Number Lines", "Start numbering from:", "NumberLinesLast"},
    {NumberPromptMode::TabsToSpaces, "Tabs to Spaces (All)", "Number of Spaces in 1 Tab:", "Spaces1Tab"},
    {NumberPromptMode::SpacesToTabs, "Spaces to Tabs (All)", "Number of Spaces in 1 Tab:", "Spaces1Tab"},
};

// Every mode in the table is opened on the same empty settings file, so each one shows its
// first-use 0.
TEST_F(NumberPromptTest, EachModeOpensWithItsTextsAndOffersZeroOnFirstUse) {
    for (const ModeCase& c : kModes) {
        Open(c.mode);
        EXPECT_EQ(window.Caption, c.caption);
        EXPECT_EQ(window[IDC_NUMBER_LABEL].Text, c.label);
        EXPECT_EQ(window[IDC_NUMBER].Text, "0") << c.caption;
        EXPECT_EQ(window.Focus, IDC_NUMBER) << c.caption;
        EXPECT_TRUE(window.Messages.empty());
    }
}

TEST_F(NumberPromptTest, EachModeRemembersUnderItsOwnKey) {
    for (const ModeCase& c : kModes) {
        // The number is 10 plus the mode's enum value. The final checks expect 11 for
        // AddIndentsLast and 15 for Spaces1Tab, the later of the two tab modes in the table.
        const std::int32_t given = 10 + static_cast<int>(c.mode);
        NumberPrompt prompt = Open(c.mode);
        window[IDC_NUMBER].Text = std::to_string(given);
        prompt.Ok();
        EXPECT_TRUE(window.Ended) << c.caption;
        EXPECT_EQ(dialog.Confirmed, 1);
        EXPECT_EQ(dialog.Value, given);
        EXPECT_EQ(Stored(c.key), given) << c.caption;
        EXPECT_TRUE(window.Warnings.empty()) << c.caption;

        // Opening again with the same mode must offer the number just stored.
        Open(c.mode);
        EXPECT_EQ(window[IDC_NUMBER].Text, std::to_string(given)) << "offered next time: " << c.caption;
    }
    EXPECT_EQ(Stored("AddIndentsLast"), 11);
    EXPECT_EQ(Stored("Spaces1Tab"), 15) << "the last of the two tab-width prompts wins";
}

#ifndef _WIN32
// A lock that cannot be taken (here a directory in its place) lets the save
// go ahead, with a warning; the prompt ends as usual.
TEST_F(NumberPromptTest, OkWithoutTheLockWarnsAndStores) {
    // A directory named like the lock file takes the lock's place. The expected warning names that
    // path.
    std::filesystem::create_directory(settings + ".lock");
    NumberPrompt prompt = Open(NumberPromptMode::AddIndents);
    window[IDC_NUMBER].Text = "4";
    prompt.Ok();
    EXPECT_EQ(window.Warnings, std::vector<std::string>{settings + ".lock: Is a directory; saving without the lock"});
    EXPECT_TRUE(window.Messages.empty());
    EXPECT_TRUE(window.Ended);
    EXPECT_EQ(Stored("AddIndentsLast"), 4);
}
#endif

TEST_F(NumberPromptTest, TheTabWidthPromptsShareTheirNumber) {
    NumberPrompt prompt = Open(NumberPromptMode::TabsToSpaces);
    window[IDC_NUMBER].Text = "8";
    prompt.Ok();
    Open(NumberPromptMode::SpacesToTabs);
    EXPECT_EQ(window[IDC_NUMBER].Text, "8");
}

TEST_F(NumberPromptTest, ANegativeStoredNumberIsOfferedAsItsUnsignedPattern) {
    WriteBytes(settings, "[Settings]\r\nNumberLinesLast=-5\r\n");
    NumberPrompt prompt = Open(NumberPromptMode::NumberLines);
    // 4294967291 is -5 taken as unsigned, that is 2^32 - 5.
    EXPECT_EQ(window[IDC_NUMBER].Text, "4294967291");
    prompt.Ok();
    EXPECT_FALSE(window.Ended) << "the pattern saturates and fails the range check";
    EXPECT_EQ(window.Messages, std::vector<std::string>{"Please enter an integer between 0 and 300."});
}

struct OkCase {
    const char* why;
    const char* entry;
    bool ends;
    const char* message;  // null: none
    // The starting 12 matters for the entries that are not numbers: the key keeps 12 because
    // nothing new is written for them.
    std::int32_t stored;  // the key after OK; 12 was stored before
};

// Out-of-range numbers such as 301 and -1 are written even though the prompt stays open. Entries
// that are not integers, including "+0" and the empty field, leave the stored 12.
const OkCase kOkCases[] = {
    {"upper bound", "300", true, nullptr, 300},
    {"zero", "0", true, nullptr, 0},
    {"blanks around", " 7 ", true, nullptr, 7},
    {"above the range is written all the same", "301", false, "Please enter an integer between 0 and 300.", 301},
    {"negative is written all the same", "-1", false, "Please enter an integer between 0 and 300.", -1},
    {"not a number writes the value as it stood", "abc", false, "Please enter an integer.", 12},
    {"empty field", "", false, "Please enter an integer.", 12},
    {"plus zero", "+0", false, "Please enter an integer.", 12},
};

TEST_F(NumberPromptTest, OkWritesTheNumberAndEndsOnlyWhenValid) {
    for (const OkCase& c : kOkCases) {
        // The file is rewritten before each case, so a number stored by one case cannot leak into
        // the next.
        WriteBytes(settings, "[Settings]\r\nAddIndentsLast=12\r\n");
        NumberPrompt prompt = Open(NumberPromptMode::AddIndents);
        window[IDC_NUMBER].Text = c.entry;
        prompt.Ok();
        EXPECT_EQ(window.Ended, c.ends) << c.why;
        // Confirmed is 1 after every OK, including the ones that leave the prompt open.
        EXPECT_EQ(dialog.Confirmed, 1) << c.why;
        EXPECT_EQ(Stored("AddIndentsLast"), c.stored) << c.why;
        if (c.message != nullptr) {
            // Reported once, though OK reads the field twice.
            EXPECT_EQ(window.Messages, std::vector<std::string>{c.message}) << c.why;
            EXPECT_EQ(window.Focus, IDC_NUMBER) << c.why;
        } else {
            EXPECT_TRUE(window.Messages.empty()) << c.why;
        }
    }
}

TEST_F(NumberPromptTest, ACorrectedEntryEndsTheDialog) {
    NumberPrompt prompt = Open(NumberPromptMode::RemoveIndents);
    window[IDC_NUMBER].Text = "301";
    prompt.Ok();
    ASSERT_FALSE(window.Ended);
    // The refused 301 is already stored at this point, so a later prompt would offer it.
    EXPECT_EQ(Stored("RemoveIndentsLast"), 301) << "offered next time";

    window[IDC_NUMBER].Text = "4";
    prompt.Ok();
    EXPECT_TRUE(window.Ended);
    EXPECT_EQ(dialog.Value, 4);
    EXPECT_EQ(Stored("RemoveIndentsLast"), 4);
}

// An invalid field makes Cancel show the integer message and stay open, just like OK does.
TEST_F(NumberPromptTest, CancelWritesNothingButNeedsAValidField) {
    NumberPrompt prompt = Open(NumberPromptMode::NumberLines);
    window[IDC_NUMBER].Text = "abc";
    prompt.Cancel();
    EXPECT_FALSE(window.Ended) << "a bad field keeps the dialog open even on Cancel";
    EXPECT_EQ(window.Messages, std::vector<std::string>{"Please enter an integer."});

    window[IDC_NUMBER].Text = "9";
    prompt.Cancel();
    EXPECT_TRUE(window.Ended);
    EXPECT_EQ(dialog.Confirmed, 0);
    // After a Cancel the settings file does not exist at all, so no write and no file creation
    // happened on the Cancel path.
    EXPECT_FALSE(Exists(settings)) << "nothing written";
}

TEST_F(NumberPromptTest, ACloseRequestCancelsAtOnceWithoutReadingTheField) {
    NumberPrompt prompt = Open(NumberPromptMode::TabsToSpaces);
    window[IDC_NUMBER].Text = "301";
    prompt.Ok();
    ASSERT_FALSE(window.Ended);
    window.Messages.clear();

    // The field still holds the out-of-range 301. An ending with no new message shows that
    // CloseRequest did not read the field back.
    prompt.CloseRequest();
    EXPECT_TRUE(window.Ended);
    EXPECT_EQ(dialog.Confirmed, 0) << "even after an OK that did not close";
    EXPECT_TRUE(window.Messages.empty());
}

}  // namespace
}  // namespace tidewick
