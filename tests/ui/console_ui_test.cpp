// The console forms and the typed commands they read, through the same
// dialog logic as the real dialogs.
#include "ui/console_ui.h"

#include <gtest/gtest.h>

#include "interface/resource_ids.h"
#include "settings/settings.h"
#include "tests/support/test_files.h"
#include "ui/form_commands.h"

namespace tidewick {
namespace {

using test::TempDir;

// One typed command line and the action OptionsFormAction must read from it; text and checked are
// empty or false for the kinds that do not use them.
struct CommandCase {
    const char* line;
    FormActionKind kind;
    int control;
    const char* text;
    bool checked;
};

// Leading, trailing and repeated spaces and a trailing carriage return are tolerated; "hanging"
// followed by anything but on or off types that word into the field, since the parser leaves
// judging the number to the field's read-back.
const CommandCase kCommands[] = {
    {"left 4", FormActionKind::TypeInto, IDC_LEFT_MARGIN, "4", false},
    {"  right   70 ", FormActionKind::TypeInto, IDC_RIGHT_MARGIN, "70", false},
    {"hanging abc", FormActionKind::TypeInto, IDC_HANGING_INDENT, "abc", false},
    {"hanging on", FormActionKind::SetCheck, IDC_HANGING_ON, "", true},
    {"hanging off", FormActionKind::SetCheck, IDC_HANGING_ON, "", false},
    {"align left", FormActionKind::Press, IDC_ALIGN_LEFT, "", false},
    {"align center", FormActionKind::Press, IDC_ALIGN_CENTER, "", false},
    {"align right", FormActionKind::Press, IDC_ALIGN_RIGHT, "", false},
    {"reformat", FormActionKind::Press, IDC_REFORMAT, "", false},
    {"save\r", FormActionKind::Press, IDC_SAVE, "", false},
    {"close", FormActionKind::Press, IDC_CLOSE, "", false},
    {"about", FormActionKind::Press, IDC_ABOUT, "", false},
    {"help", FormActionKind::Help, 0, "", false},
};

TEST(OptionsFormAction, ReadsEachCommand) {
    for (const CommandCase& c : kCommands) {
        const FormAction action = OptionsFormAction(c.line);
        EXPECT_EQ(action.Kind, c.kind) << c.line;
        EXPECT_EQ(action.Control, c.control) << c.line;
        EXPECT_EQ(action.Text, c.text) << c.line;
        EXPECT_EQ(action.Checked, c.checked) << c.line;
    }
    // The refusals cover an empty line, a command missing its argument, an unknown alignment,
    // extra words after a bare command and an unknown word.
    for (const char* wrong : {"", "left", "align up", "reformat now", "frobnicate"})
        EXPECT_EQ(OptionsFormAction(wrong).Kind, FormActionKind::Invalid) << '"' << wrong << '"';
}

TEST(NumberPromptActions, TypesAndPressesOkOrPressesAButton) {
    // A number becomes two actions, typing and then OK; its surrounding spaces are kept because
    // the read-back, not the parser, decides whether it is valid.
    const std::vector<FormAction> typed = NumberPromptActions(" 4 ");
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[0].Kind, FormActionKind::TypeInto);
    EXPECT_EQ(typed[0].Text, " 4 ") << "typed as it stands: the read-back judges it";
    EXPECT_EQ(typed[1].Control, IDC_OK);
    // An empty line, which is Enter alone, and "ok" each press OK without typing, so the number
    // already shown is kept.
    for (const char* ok : {"", "ok"}) {
        ASSERT_EQ(NumberPromptActions(ok).size(), 1u);
        EXPECT_EQ(NumberPromptActions(ok)[0].Control, IDC_OK);
    }
    ASSERT_EQ(NumberPromptActions("cancel").size(), 1u);
    EXPECT_EQ(NumberPromptActions("cancel")[0].Control, IDC_CANCEL);
}

// Always reports a browser, so the About link always goes ahead; only the address passed to Start
// is recorded.
class RecordingBrowser : public BrowserLauncher {
public:
    std::vector<std::string> Opened;
    std::optional<std::string> BrowserPath() override { return std::string("/usr/bin/browser"); }
    void Start(const std::string&, const std::string& parameter) override { Opened.push_back(parameter); }
};

// A console whose answers are the given text and whose form and messages
// are collected.
class ConsoleTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string settings = dir.File("tidewick.ini");
    RecordingBrowser browser;
    std::string form, messages;

    // Writes answers to a temporary file that serves as input. When drawn is false the form stream
    // is null, so only the error-stream messages are captured. Both outputs are read back after
    // run returns.
    template <class Run>
    void Answer(const std::string& answers, bool drawn, Run run) {
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(in && out && err);
        std::fputs(answers.c_str(), in);
        // Without rewinding, the console would start reading at the end of what was just written
        // and see no input.
        std::rewind(in);
        ConsoleDialogs console(in, drawn ? out : nullptr, err, browser);
        run(console);
        form = Contents(out);
        messages = Contents(err);
        for (std::FILE* f : {in, out, err}) std::fclose(f);
    }

    // The dialog answered by actions given as data, as a host gives them.
    template <class Run>
    void Given(std::deque<FormAction> answers, Run run) {
        // Given actions bypass text parsing, so only the message stream is collected.
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(err);
        ConsoleDialogs console(answers, err, browser);
        run(console);
        messages = Contents(err);
        std::fclose(err);
    }

    // Reads from the start to EOF one byte at a time; this moves the file position, so it must run
    // after the console has finished writing.
    static std::string Contents(std::FILE* f) {
        std::rewind(f);
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
        return s;
    }
};

TEST_F(ConsoleTest, NumberPromptAsksUntilTheAnswerIsValid) {
    NumberDialog dialog;
    dialog.Mode = NumberPromptMode::TabsToSpaces;
    dialog.SettingsPath = settings;
    // "abc" fails as not an integer, "301" fails the 0 to 300 range, and " 8" with a leading space
    // is accepted; the confirmed value is then stored under Spaces1Tab.
    Answer("abc\n301\n 8\n", false, [&](ConsoleDialogs& c) { c.RunNumber(dialog); });
    EXPECT_EQ(messages,
              "tidewick: Please enter an integer.\n"
              "tidewick: Please enter an integer between 0 and 300.\n");
    EXPECT_EQ(dialog.Confirmed, 1);
    EXPECT_EQ(dialog.Value, 8);
    EXPECT_EQ(ReadIntSetting("Settings", "Spaces1Tab", -1, settings), 8);
}

TEST_F(ConsoleTest, NumberPromptShowsItsTextsAndTheRememberedNumber) {
    // A remembered NumberLinesLast of 12 becomes the prompt's default, which Enter alone then
    // confirms.
    test::WriteBytes(settings, "[Settings]\r\nNumberLinesLast=12\r\n");
    NumberDialog dialog;
    dialog.Mode = NumberPromptMode::NumberLines;
    dialog.SettingsPath = settings;
    Answer("\n", true, [&](ConsoleDialogs& c) { c.RunNumber(dialog); });
    EXPECT_NE(form.find("Number Lines"), std::string::npos) << form;
    EXPECT_NE(form.find("Start numbering from: [12]"), std::string::npos) << form;
    EXPECT_EQ(dialog.Confirmed, 1) << "Enter alone is OK with the number shown";
    EXPECT_EQ(dialog.Value, 12);
}

TEST_F(ConsoleTest, NumberPromptCancelsByButtonOrAtTheEndOfInput) {
    // A number typed without Enter before the end is not confirmed.
    for (const char* answers : {"cancel\n", "", "12"}) {
        NumberDialog dialog;
        dialog.Mode = NumberPromptMode::AddIndents;
        dialog.SettingsPath = settings;
        Answer(answers, false, [&](ConsoleDialogs& c) { c.RunNumber(dialog); });
        EXPECT_EQ(dialog.Confirmed, 0) << '"' << answers << '"';
        EXPECT_FALSE(test::Exists(settings));
    }
}

TEST_F(ConsoleTest, OptionsFormTakesCommandsAsTheDialogTakesClicks) {
    OptionsDialog dialog;
    dialog.SettingsPath = settings;
    dialog.OnTheFly = 1;
    // The first "hanging 5" is refused because the field stays off until "hanging on". "bogus" is
    // reported on the form. "align center" leaves AlignType at 3, and reformat ends the dialog.
    Answer("hanging 5\nhanging on\nhanging 5\nleft 4\nright 70\nalign center\nbogus\nreformat\n", true,
           [&](ConsoleDialogs& c) { c.RunOptions(dialog); });
    EXPECT_NE(form.find("The hanging indent field is off"), std::string::npos) << "typing into a disabled field";
    EXPECT_NE(form.find("unknown command \"bogus\""), std::string::npos);
    EXPECT_NE(form.find("Paragraph Formatting (Settings on the Fly)"), std::string::npos);
    EXPECT_EQ(dialog.ReformatChosen, 1);
    EXPECT_EQ(dialog.AlignType, 3);
    EXPECT_EQ(dialog.HI, 1);
    EXPECT_EQ(dialog.HangingIndent, 5);
    EXPECT_EQ(dialog.LeftMargin, 4);
    EXPECT_EQ(dialog.RightMargin, 70);
    EXPECT_FALSE(test::Exists(settings)) << "Reformat alone saves nothing";
}

TEST_F(ConsoleTest, ConfigureModeRefusesReformatAndSaves) {
    OptionsDialog dialog;
    dialog.SettingsPath = settings;
    dialog.OnTheFly = 0;
    // In configure mode (OnTheFly 0) reformat is refused, and the save after "right 400" fails the
    // 0 to 300 range check. The later save after "right 60" stores 60, and close ends the dialog.
    Answer("reformat\nright 400\nsave\nright 60\nsave\nclose\n", false,
           [&](ConsoleDialogs& c) { c.RunOptions(dialog); });
    EXPECT_EQ(messages,
              "Reformat is not available here.\n"
              "tidewick: Please enter an integer between 0 and 300.\n");
    EXPECT_EQ(dialog.ReformatChosen, 0);
    EXPECT_EQ(ReadIntSetting("Settings", "RightMargin", -1, settings), 60);
}

TEST_F(ConsoleTest, AboutFollowsTheLinkOnRequest) {
    OptionsDialog dialog;
    dialog.SettingsPath = settings;
    // The first About is dismissed by an empty line and the second is answered "link", which opens
    // the donation address; the input then ends, which counts as a close.
    Answer("about\n\nabout\nlink\n", true, [&](ConsoleDialogs& c) { c.RunOptions(dialog); });
    EXPECT_NE(form.find("Tidewick (Brisbow)"), std::string::npos);
    EXPECT_EQ(browser.Opened, std::vector<std::string>{kDonationAddress}) << "only the second About opened it";
    EXPECT_EQ(dialog.ReformatChosen, 0) << "the input ended: a close request";
}


namespace given {

// Texts that the typed form reads as its words; given as data they are only
// ever typed, and the read-back refuses them.
const char* const kNotNumbers[] = {"", " ", "ok", "cancel", "on", "off", "save", "close", "align center", "help", "4 save"};

// Builders for given actions; checked stays false because neither kind uses it.
FormAction Type(int control, const char* text) { return {FormActionKind::TypeInto, control, text, false}; }
FormAction Press(int control) { return {FormActionKind::Press, control, "", false}; }

}  // namespace given

TEST_F(ConsoleTest, GivenValuesAreOnlyTypedAndTheReadBackJudgesThem) {
    // The settings are written first so that the file can be checked byte for byte as unchanged
    // after every refusal.
    test::WriteBytes(settings, "[Settings]\r\nAddIndentsLast=9\r\nRightMargin=40\r\n");
    for (const char* value : given::kNotNumbers) {
        NumberDialog number;
        number.Mode = NumberPromptMode::AddIndents;
        number.SettingsPath = settings;
        // Each value is typed into the number field as it stands, so even words the typed form
        // treats as commands, such as "ok" or "cancel", reach the read-back and are refused as
        // non-integers.
        Given({given::Type(IDC_NUMBER, value), given::Press(IDC_OK)}, [&](ConsoleDialogs& c) { c.RunNumber(number); });
        EXPECT_EQ(number.Confirmed, 0) << '"' << value << '"';
        EXPECT_EQ(messages, "tidewick: Please enter an integer.\n") << '"' << value << '"';

        for (const int field : {IDC_LEFT_MARGIN, IDC_RIGHT_MARGIN}) {
            OptionsDialog options;
            options.SettingsPath = settings;
            options.OnTheFly = 1;
            // The same value goes into a margin field before Reformat. The read-back fails, so
            // nothing is reformatted and AlignType keeps its default of 1.
            Given({given::Type(field, value), given::Press(IDC_REFORMAT)},
                  [&](ConsoleDialogs& c) { c.RunOptions(options); });
            EXPECT_EQ(options.ReformatChosen, 0) << field << " \"" << value << '"';
            EXPECT_EQ(options.AlignType, 1) << "no alignment chosen by \"" << value << '"';
            // Reformat reads the field back, and so does the close request that follows.
            EXPECT_EQ(messages, "tidewick: Please enter an integer.\ntidewick: Please enter an integer.\n")
                << field << " \"" << value << '"';
        }
    }
    EXPECT_EQ(test::ReadBytes(settings), "[Settings]\r\nAddIndentsLast=9\r\nRightMargin=40\r\n")
        << "nothing saved";
}

TEST_F(ConsoleTest, GivenNumbersAreTypedAndConfirmed) {
    NumberDialog number;
    number.Mode = NumberPromptMode::NumberLines;
    number.SettingsPath = settings;
    Given({given::Type(IDC_NUMBER, " 7 "), given::Press(IDC_OK)}, [&](ConsoleDialogs& c) { c.RunNumber(number); });
    EXPECT_EQ(number.Confirmed, 1);
    EXPECT_EQ(number.Value, 7);
    EXPECT_EQ(messages, "");

    OptionsDialog options;
    options.SettingsPath = settings;
    options.OnTheFly = 1;
    // The hanging box is checked before its indent is typed, in the same order the typed form
    // needed.
    Given({{FormActionKind::SetCheck, IDC_HANGING_ON, "", true}, given::Type(IDC_HANGING_INDENT, "3"),
           given::Type(IDC_RIGHT_MARGIN, "30"), given::Press(IDC_REFORMAT)},
          [&](ConsoleDialogs& c) { c.RunOptions(options); });
    EXPECT_EQ(options.ReformatChosen, 1);
    EXPECT_EQ(options.HI, 1);
    EXPECT_EQ(options.HangingIndent, 3);
    EXPECT_EQ(options.RightMargin, 30);
}

TEST_F(ConsoleTest, GivenAnswersUsedUpEndAtTheCloseRequest) {
    NumberDialog number;
    number.Mode = NumberPromptMode::TabsToSpaces;
    number.SettingsPath = settings;
    // Running out of given actions acts as a close request, so the typed number is never
    // confirmed; an empty queue closes the options dialog at once, and nothing is saved.
    Given({given::Type(IDC_NUMBER, "4")}, [&](ConsoleDialogs& c) { c.RunNumber(number); });
    EXPECT_EQ(number.Confirmed, 0) << "typed but OK never pressed";
    OptionsDialog options;
    options.SettingsPath = settings;
    options.OnTheFly = 1;
    Given({}, [&](ConsoleDialogs& c) { c.RunOptions(options); });
    EXPECT_EQ(options.ReformatChosen, 0);
    EXPECT_FALSE(test::Exists(settings));
}

}  // namespace
}  // namespace tidewick
