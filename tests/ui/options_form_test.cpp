// The options dialog against an in-memory window and a real settings file.
#include "ui/options_form.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "interface/resource_ids.h"
#include "settings/settings.h"
#include "tests/support/test_files.h"
#include "tests/ui/fake_window.h"

namespace tidewick {
namespace {

using test::FakeWindow;
using test::ReadBytes;
using test::TempDir;
using test::Visible;
using test::WriteBytes;

// The exact text the fake window collects in Messages whenever a field fails its read-back, so the
// tests can compare it word for word.
constexpr char kRangeMessage[] = "Please enter an integer between 0 and 300.";

class OptionsFormTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, which is declared first and so constructed first; each test gets its own
    // settings file, which does not exist until a test or a Save writes it.
    std::string settings = dir.File("tidewick.ini");
    // The window and dialog live in the fixture so the tests can inspect them after the form has
    // acted on them.
    FakeWindow window;
    OptionsDialog dialog;
    // Counts calls of the About callback passed to every form.
    int aboutRuns = 0;

    // A form opened on the settings file; onTheFly 1 as for translator 1.
    OptionsForm Open(std::uint8_t onTheFly = 1) {
        // Both are reset so a second Open in one test starts clean; without this, the message left
        // by the first form would make the "reported once" check in the bad-field test see two.
        window = FakeWindow();
        dialog = OptionsDialog();
        dialog.SettingsPath = settings;
        dialog.OnTheFly = onTheFly;
        OptionsForm form(dialog, window, [this] { ++aboutRuns; });
        form.Open();
        // The invariant must hold right after Open, before any click.
        ExpectInvariant("opening");
        return form;
    }

    // Each click is followed by a check of the invariant, so every test also exercises it.
    void Press(OptionsForm& form, int control) {
        form.Command(control);
        ExpectInvariant("after pressing " + std::to_string(control));
    }

    // Exactly one alignment is checked; the hanging checkbox is enabled only under Left, and the
    // indent field only under Left with the box checked. For example, Right with HI=1 leaves the
    // box checked but disabled.
    void ExpectInvariant(const std::string& when) {
        const bool left = window[IDC_ALIGN_LEFT].Checked;
        // The bools add as ints, so two checked buttons give 2 and fail.
        const int checked = left + window[IDC_ALIGN_CENTER].Checked + window[IDC_ALIGN_RIGHT].Checked;
        EXPECT_EQ(checked, 1) << "exactly one alignment, " << when;
        EXPECT_EQ(window[IDC_HANGING_ON].Enabled, left) << when;
        EXPECT_EQ(window[IDC_HANGING_INDENT].Enabled, left && window[IDC_HANGING_ON].Checked) << when;
    }

    // The texts go straight into the fake window as if typed; the form sees them only when a
    // command reads them back.
    void SetFields(const char* left, const char* hanging, const char* right) {
        window[IDC_LEFT_MARGIN].Text = left;
        window[IDC_HANGING_INDENT].Text = hanging;
        window[IDC_RIGHT_MARGIN].Text = right;
    }
};

// With no settings file, the dialog keeps its own defaults.
TEST_F(OptionsFormTest, FirstUseOpensWithTheDialogsDefaults) {
    Open(1);
    EXPECT_EQ(window.Caption, "Paragraph Formatting (Settings on the Fly)");
    EXPECT_TRUE(window[IDC_REFORMAT].Enabled);
    EXPECT_TRUE(window[IDC_ALIGN_LEFT].Checked);
    EXPECT_FALSE(window[IDC_HANGING_ON].Checked);
    EXPECT_FALSE(window[IDC_HANGING_INDENT].Enabled);
    EXPECT_EQ(window[IDC_HANGING_INDENT].Text, "0");
    EXPECT_EQ(window[IDC_LEFT_MARGIN].Text, "0");
    EXPECT_EQ(window[IDC_RIGHT_MARGIN].Text, "72");
    EXPECT_EQ(window.Focus, IDC_LEFT_MARGIN);
    // The order is AlignType, HI, LeftMargin, RightMargin, HangingIndent.
    EXPECT_EQ((std::vector<std::int32_t>{dialog.AlignType, dialog.HI, dialog.LeftMargin, dialog.RightMargin,
                                         dialog.HangingIndent}),
              (std::vector<std::int32_t>{1, 0, 0, 72, 0}));

    // The same test reopens with OnTheFly 0, which changes the caption and disables Reformat.
    Open(0);
    EXPECT_EQ(window.Caption, "Reformatting Options");
    EXPECT_FALSE(window[IDC_REFORMAT].Enabled);
}

// One stored state: a label for failure output, the key lines placed after the section header, the
// radio expected checked, and the expected checkbox state.
struct OpeningCase {
    const char* why;
    const char* stored;
    int aligned;
    bool hangingChecked;
};

// Stored 2 maps to Right and 3 to Center; any other value, such as 0 or 4, opens as Left. Only
// HI=1 checks the box.
const OpeningCase kOpenings[] = {
    {"left with the hanging indent", "AlignType=1\r\nHI=1\r\n", IDC_ALIGN_LEFT, true},
    {"right", "AlignType=2\r\n", IDC_ALIGN_RIGHT, false},
    {"center", "AlignType=3\r\n", IDC_ALIGN_CENTER, false},
    {"unknown alignment 4 is left", "AlignType=4\r\n", IDC_ALIGN_LEFT, false},
    {"unknown alignment 0 is left", "AlignType=0\r\n", IDC_ALIGN_LEFT, false},
    {"HI 2 is off", "AlignType=1\r\nHI=2\r\n", IDC_ALIGN_LEFT, false},
    {"right keeps the hanging indent's mark, disabled", "AlignType=2\r\nHI=1\r\n", IDC_ALIGN_RIGHT, true},
};

TEST_F(OptionsFormTest, OpensWithTheStoredAlignmentAndHangingIndent) {
    for (const OpeningCase& c : kOpenings) {
        // Each case overwrites the whole file, so keys from earlier cases cannot leak in.
        WriteBytes(settings, std::string("[Settings]\r\n") + c.stored);
        Open();
        EXPECT_TRUE(window[c.aligned].Checked) << c.why;
        EXPECT_EQ(window[IDC_HANGING_ON].Checked, c.hangingChecked) << c.why;
    }
}

// A stored -1 is shown as an unsigned 32-bit value: -1 + 2^32 = 4294967295. The out-of-range 500
// is shown as it is.
TEST_F(OptionsFormTest, FieldsShowStoredNumbersUnsigned) {
    WriteBytes(settings, "[Settings]\r\nLeftMargin=-1\r\nRightMargin=500\r\nHangingIndent=7\r\n");
    Open();
    EXPECT_EQ(window[IDC_LEFT_MARGIN].Text, "4294967295");
    EXPECT_EQ(window[IDC_RIGHT_MARGIN].Text, "500");
    EXPECT_EQ(window[IDC_HANGING_INDENT].Text, "7");
}

TEST_F(OptionsFormTest, ClicksKeepTheInvariantsAndTheHangingIndentsMark) {
    OptionsForm form = Open();
    Press(form, IDC_HANGING_ON);
    EXPECT_TRUE(window[IDC_HANGING_ON].Checked);
    EXPECT_TRUE(window[IDC_HANGING_INDENT].Enabled);

    Press(form, IDC_ALIGN_CENTER);
    EXPECT_TRUE(window[IDC_HANGING_ON].Checked) << "leaving Left keeps the mark";
    Press(form, IDC_ALIGN_RIGHT);
    // The second press of the already-checked Right must leave the state unchanged.
    Press(form, IDC_ALIGN_RIGHT);
    EXPECT_TRUE(window[IDC_ALIGN_RIGHT].Checked) << "pressing the checked button changes nothing";
    Press(form, IDC_ALIGN_LEFT);
    EXPECT_TRUE(window[IDC_HANGING_INDENT].Enabled) << "back on Left the field follows the mark";

    Press(form, IDC_HANGING_ON);
    EXPECT_FALSE(window[IDC_HANGING_ON].Checked);
    Press(form, IDC_ALIGN_CENTER);
    Press(form, IDC_ALIGN_LEFT);
    EXPECT_FALSE(window[IDC_HANGING_INDENT].Enabled);
    EXPECT_TRUE(window.Messages.empty());
    EXPECT_FALSE(window.Ended);
    // The file was never written before the clicks, so its absence proves that clicks store
    // nothing.
    EXPECT_FALSE(test::Exists(settings)) << "clicks write nothing";
}

// Reformat copies the three fields, the alignment and HI into the dialog and ends the window. Left
// 10 against right 5 is accepted, and the file is left untouched.
TEST_F(OptionsFormTest, ReformatReturnsTheFieldsAndTheChoices) {
    WriteBytes(settings, "[Settings]\r\nAlignType=2\r\nHI=1\r\n");
    OptionsForm form = Open();
    SetFields("10", "3", "5");
    Press(form, IDC_REFORMAT);
    EXPECT_TRUE(window.Ended) << "contradicting margins are the driver's business";
    EXPECT_EQ(dialog.ReformatChosen, 1);
    EXPECT_EQ(dialog.LeftMargin, 10);
    EXPECT_EQ(dialog.HangingIndent, 3);
    EXPECT_EQ(dialog.RightMargin, 5);
    EXPECT_EQ(dialog.AlignType, 2);
    EXPECT_EQ(dialog.HI, 1) << "checked though disabled";
    EXPECT_EQ(ReadBytes(settings), "[Settings]\r\nAlignType=2\r\nHI=1\r\n") << "Reformat writes nothing";

    // A stored 9 is not written back as 9; Reformat reports it as Left.
    WriteBytes(settings, "[Settings]\r\nAlignType=9\r\n");
    OptionsForm again = Open();
    Press(again, IDC_REFORMAT);
    EXPECT_EQ(dialog.AlignType, 1) << "an unknown stored alignment comes back as left";
}

// With OnTheFly 0, Reformat does nothing. Close ends the dialog with ReformatChosen still 0.
TEST_F(OptionsFormTest, ReformatIsIgnoredInConfigureMode) {
    OptionsForm form = Open(0);
    Press(form, IDC_REFORMAT);
    EXPECT_FALSE(window.Ended);
    EXPECT_EQ(dialog.ReformatChosen, 0);
    Press(form, IDC_CLOSE);
    EXPECT_TRUE(window.Ended);
    EXPECT_EQ(dialog.ReformatChosen, 0);
}

// Save writes AlignType, HI, RightMargin, LeftMargin and HangingIndent in that order and keeps the
// window open. The stored 4 and 2 come out as 3 (Center was clicked) and 0.
TEST_F(OptionsFormTest, SaveWritesTheFiveKeysInOrderAndStaysOpen) {
    WriteBytes(settings, "[Settings]\r\nAlignType=4\r\nHI=2\r\n");
    OptionsForm form = Open();
    SetFields("5", "0", "60");
    Press(form, IDC_ALIGN_CENTER);
    Press(form, IDC_SAVE);
    EXPECT_FALSE(window.Ended);
    EXPECT_EQ(dialog.ReformatChosen, 0);
    EXPECT_EQ(Visible(ReadBytes(settings)),
              Visible("[Settings]\r\nAlignType=3\r\nHI=0\r\nRightMargin=60\r\nLeftMargin=5\r\nHangingIndent=0\r\n"));
    EXPECT_TRUE(window.Warnings.empty());

    // A second Save rewrites the keys, so AlignType follows the latest click.
    Press(form, IDC_ALIGN_LEFT);
    Press(form, IDC_SAVE);
    EXPECT_EQ(ReadIntSetting("Settings", "AlignType", 0, settings), 1);
}

#ifndef _WIN32
// A lock that cannot be taken (here a directory in its place) lets the save
// go ahead; the five keys give the window one warning.
TEST_F(OptionsFormTest, SaveWithoutTheLockWarnsOnceAndStoresEveryKey) {
    // A directory at the lock path keeps the lock from being taken.
    std::filesystem::create_directory(settings + ".lock");
    OptionsForm form = Open();
    SetFields("5", "0", "60");
    Press(form, IDC_SAVE);
    EXPECT_EQ(window.Warnings, std::vector<std::string>{settings + ".lock: Is a directory; saving without the lock"});
    EXPECT_TRUE(window.Messages.empty());
    EXPECT_EQ(Visible(ReadBytes(settings)),
              Visible("[Settings]\r\nAlignType=1\r\nHI=0\r\nRightMargin=60\r\nLeftMargin=5\r\nHangingIndent=0\r\n"));
}
#endif

// Left 400 exceeds 300. It is still taken, but the read-back stops there, so the typed 60 is never
// reached. All five keys are then saved, with RightMargin still at its default of 72.
TEST_F(OptionsFormTest, SaveStopsReadingAtTheFirstBadFieldAndWritesAllTheSame) {
    OptionsForm form = Open();
    SetFields("400", "0", "60");
    Press(form, IDC_SAVE);
    EXPECT_EQ(window.Messages, std::vector<std::string>{kRangeMessage});
    EXPECT_EQ(window.Focus, IDC_LEFT_MARGIN);
    EXPECT_FALSE(window.Ended);
    EXPECT_EQ(ReadIntSetting("Settings", "LeftMargin", 0, settings), 400);
    EXPECT_EQ(ReadIntSetting("Settings", "RightMargin", 0, settings), 72) << "the read-back stopped before it";

    // The reopened form shows the saved 400. Reformat refuses it, and the fresh window holds only
    // this one message until the field reads 4.
    OptionsForm again = Open();
    EXPECT_EQ(window[IDC_LEFT_MARGIN].Text, "400");
    Press(again, IDC_REFORMAT);
    EXPECT_FALSE(window.Ended) << "Reformat refuses until the field is corrected";
    EXPECT_EQ(window.Messages, std::vector<std::string>{kRangeMessage}) << "reported once";
    window[IDC_LEFT_MARGIN].Text = "4";
    Press(again, IDC_REFORMAT);
    EXPECT_TRUE(window.Ended);
    EXPECT_EQ(dialog.LeftMargin, 4);
}

// Under Right the indent field is disabled, yet its stored 500 still fails the read-back on Close,
// and focus moves to it.
TEST_F(OptionsFormTest, ADisabledFieldStillBlocksClosing) {
    WriteBytes(settings, "[Settings]\r\nAlignType=2\r\nHangingIndent=500\r\n");
    OptionsForm form = Open();
    Press(form, IDC_CLOSE);
    EXPECT_FALSE(window.Ended);
    EXPECT_EQ(window.Focus, IDC_HANGING_INDENT) << "the disabled field is the one reported";

    Press(form, IDC_ALIGN_LEFT);
    Press(form, IDC_HANGING_ON);
    // The count is one message for Close plus one for each of the two clicks, so alignment and
    // checkbox clicks read back too.
    EXPECT_EQ(window.Messages.size(), 3u) << "each click reports the bad field again";
    window[IDC_HANGING_INDENT].Text = "5";
    Press(form, IDC_CLOSE);
    EXPECT_TRUE(window.Ended);
    EXPECT_EQ(dialog.ReformatChosen, 0);
}

// The failed Reformat has already set ReformatChosen to 1. The close request then ends the window
// anyway, resets it to 0 and reports "abc" a second time.
TEST_F(OptionsFormTest, ACloseRequestEndsAsCloseWhateverTheFieldsHold) {
    OptionsForm form = Open();
    window[IDC_RIGHT_MARGIN].Text = "abc";
    Press(form, IDC_REFORMAT);
    ASSERT_FALSE(window.Ended);
    ASSERT_EQ(dialog.ReformatChosen, 1);

    form.CloseRequest();
    EXPECT_TRUE(window.Ended);
    EXPECT_EQ(dialog.ReformatChosen, 0);
    EXPECT_EQ(window.Messages.size(), 2u) << "the request reads back and reports too";
}

// About only runs the callback. It does no read-back, so "abc" raises no message and the window
// stays open.
TEST_F(OptionsFormTest, AboutLeavesTheFormAsItWas) {
    OptionsForm form = Open();
    SetFields("abc", "0", "72");
    Press(form, IDC_ABOUT);
    EXPECT_EQ(aboutRuns, 1);
    EXPECT_TRUE(window.Messages.empty()) << "no read-back";
    EXPECT_FALSE(window.Ended);
}

}  // namespace
}  // namespace tidewick
