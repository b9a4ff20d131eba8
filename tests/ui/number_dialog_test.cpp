// The number prompt of the five translators that take a number, driven
// through ems_translate_file.
#include <gtest/gtest.h>

#include "host/host_records.h"
#include "interface/resource_ids.h"
#include "tests/ui/dialog_fixture.h"

namespace tidewick::test::ui {
namespace {

// One number prompt's expected caption, label and settings key, with a sample run: the input text,
// the number typed into it and the output that number yields.
struct Prompt {
    const char* name;
    std::int32_t translator;
    const char* caption;
    const char* label;
    const char* key;
    const char* input;
    const char* number;
    const char* output;  // as Visible() spells it
};

const Prompt kPrompts[] = {
    {"Add Indents", 11, "Add Indents", "Number of spaces to indent each line:", "AddIndentsLast", "a\r\n\r\nb", "2",
     "  a\\r\\n  \\r\\n  b"},
    {"Remove Indents", 12, "Remove Indents", "Number of spaces to remove from each line:", "RemoveIndentsLast",
     "   a\r\n b\r\n  c", "2", " a\\r\\n b\\r\\nc"},
    {"Number Lines", 14, "Number Lines", "Start numbering from:", "NumberLinesLast", "a\r\nb", "7",
     "7. a\\r\\n8. b"},
    {"Tabs to Spaces", 6, "Tabs to Spaces (All)", "Number of Spaces in 1 Tab:", "Spaces1Tab", "a\tb\t", "3",
     "a   b   "},
    {"Spaces to Tabs", 7, "Spaces to Tabs (All)", "Number of Spaces in 1 Tab:", "Spaces1Tab", "a     b", "2",
     "a\\t\\t b"},
};

class NumberDialogTest : public DialogTest {};

// First use offers 0; OK runs the translator with the number and remembers
// it; the next prompt offers it, and Cancel there writes nothing.
TEST_F(NumberDialogTest, EachPromptOffersItsNumberAndRunsItsTranslator) {
    for (const Prompt& p : kPrompts) {
        SCOPED_TRACE(p.name);
        TempDir fresh;  // every prompt on first use, including both tab-width prompts
        const std::string config = fresh.Path().string();
        MailConfig mail = host::ConfigRecord(config.c_str());
        PluginInfo info{};
        // Initialising the module with the fresh directory makes both translations below read and
        // write this directory's tidewick.ini. FreeHandedOver then releases what the init handed
        // over in info.
        ASSERT_EQ(M().PluginInit(nullptr, nullptr, &mail, &info), ResultOk);
        host::FreeHandedOver(M(), info);
        const std::string ini = fresh.File("tidewick.ini");

        const std::int32_t ok = Translate(p.translator, p.input, [&](Driver& d) {
            HWND dialog = d.WaitForWindow(p.caption);
            EXPECT_EQ(d.Text(dialog, IDC_NUMBER_LABEL), p.label);
            EXPECT_EQ(d.Text(dialog, IDC_NUMBER), "0");
            HWND field = d.Item(dialog, IDC_NUMBER);
            EXPECT_EQ(d.Focus(dialog), field) << "the field has the focus";
            // The selection runs from 0 to 1, which is the whole of the offered "0".
            EXPECT_EQ(d.Selection(field), std::make_pair(DWORD{0}, DWORD{1})) << "with its text selected";
            d.SetText(dialog, IDC_NUMBER, p.number);
            d.Click(dialog, IDC_OK);
            d.WaitUntilGone(dialog, p.caption);
        });
        EXPECT_EQ(ok, ResultOk);
        EXPECT_EQ(Output(), p.output);
        ASSERT_TRUE(Exists(ini));
        // The number is looked for in the raw file text as key=number, without parsing the
        // sections.
        EXPECT_NE(ReadBytes(ini).find(std::string(p.key) + "=" + p.number), std::string::npos) << ReadBytes(ini);

        // This run writes to its own output name, so the out.txt left by the OK run cannot make
        // the no-output check pass or fail.
        const std::int32_t cancelled = Translate(
            p.translator, p.input,
            [&](Driver& d) {
                HWND dialog = d.WaitForWindow(p.caption);
                EXPECT_EQ(d.Text(dialog, IDC_NUMBER), p.number) << "the number given last time";
                d.SetText(dialog, IDC_NUMBER, "9");
                d.Click(dialog, IDC_CANCEL);
                d.WaitUntilGone(dialog, p.caption);
            },
            "cancelled.txt");
        EXPECT_EQ(cancelled, ResultCancelled);
        EXPECT_FALSE(OutputExists("cancelled.txt")) << "no output file";
        // The 9 typed before Cancel must not reach the file. The key still holds the number from
        // the OK run.
        EXPECT_EQ(ReadBytes(ini).find(std::string(p.key) + "=9"), std::string::npos) << "Cancel writes nothing";
    }
}

// Translator 6 stores 8 under Spaces1Tab. Translator 7 reads the same key and offers 8 without
// being given it.
TEST_F(NumberDialogTest, BothTabPromptsShareTheirNumber) {
    ASSERT_EQ(Translate(6, "a\tb", [](Driver& d) {
                  HWND dialog = d.WaitForWindow("Tabs to Spaces (All)");
                  d.SetText(dialog, IDC_NUMBER, "8");
                  d.Click(dialog, IDC_OK);
                  d.WaitUntilGone(dialog, "the prompt");
              }),
              ResultOk);
    EXPECT_EQ(Stored("Spaces1Tab"), "8");
    EXPECT_EQ(Translate(7, "a", [](Driver& d) {
                  HWND dialog = d.WaitForWindow("Spaces to Tabs (All)");
                  EXPECT_EQ(d.Text(dialog, IDC_NUMBER), "8");
                  d.Click(dialog, IDC_CANCEL);
                  d.WaitUntilGone(dialog, "the prompt");
              }),
              ResultCancelled);
}

// The edit control's text reaches the read-back as typed, blanks and all;
// which texts read as which numbers the native read-back tests hold.
TEST_F(NumberDialogTest, AcceptedEntries) {
    const struct {
        const char* entry;
        const char* number;
    } cases[] = {{"300", "300"}, {" 7 ", "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("entry '") + c.entry + "'");
        // Translator 14 on empty input still writes one numbered line. For "300" the output is
        // "300. ", which is why the expectation below is the number followed by ". ".
        ASSERT_EQ(Translate(14, "", [&](Driver& d) {
                      HWND dialog = d.WaitForWindow("Number Lines");
                      d.SetText(dialog, IDC_NUMBER, c.entry);
                      d.Click(dialog, IDC_OK);
                      d.WaitUntilGone(dialog, "the prompt");
                  }),
                  ResultOk);
        EXPECT_EQ(Output(), std::string(c.number) + ". ");
        EXPECT_EQ(Stored("NumberLinesLast"), c.number);
    }
}

// A rejected entry shows its message, keeps the prompt open and still
// writes what the read-back stored; Cancel then needs a valid field too.
TEST_F(NumberDialogTest, RejectedEntriesKeepThePromptOpen) {
    // The two cases differ in what OK leaves stored. The out-of-range 301 is written anyway, while
    // "abc" leaves the offered 12 in place.
    const struct {
        const char* entry;
        const char* message;
        const char* stored;  // after OK: the out-of-range number, or the number offered
    } cases[] = {
        // One of each message; the native read-back tests hold which texts earn which.
        {"301", kRangeMessage, "301"},
        {"abc", kIntegerMessage, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("entry '") + c.entry + "'");
        // The stored 12 is rewritten before each case, so the 301 stored by the first case does
        // not become the number offered in the second.
        StoreSettings("AddIndentsLast=12\r\n");
        const std::int32_t result = Translate(11, "x", [&](Driver& d) {
            HWND dialog = d.WaitForWindow("Add Indents");
            EXPECT_EQ(d.Text(dialog, IDC_NUMBER), "12");
            d.SetText(dialog, IDC_NUMBER, c.entry);
            d.Click(dialog, IDC_OK);
            AnswerValidation(d, dialog, IDC_NUMBER, c.message);
            // This is read from the driving thread while the prompt is still open. The write has
            // already happened during the rejected OK.
            EXPECT_EQ(Stored("AddIndentsLast"), c.stored);

            // Cancel also reads the field back, so the bad entry earns the same message again.
            // Only a valid "5" lets Cancel close the prompt.
            d.Click(dialog, IDC_CANCEL);
            AnswerValidation(d, dialog, IDC_NUMBER, c.message);
            d.SetText(dialog, IDC_NUMBER, "5");
            d.Click(dialog, IDC_CANCEL);
            d.WaitUntilGone(dialog, "the prompt");
        });
        EXPECT_EQ(result, ResultCancelled) << "Cancel undoes the OK that did not close";
        EXPECT_FALSE(OutputExists());
        EXPECT_EQ(Stored("AddIndentsLast"), c.stored) << "Cancel writes nothing";
    }
}

TEST_F(NumberDialogTest, ARejectedNumberIsOfferedNextTime) {
    // -5 is stored so that the prompt opens with a number it will refuse: 4294967291, which is
    // 2^32 - 5.
    StoreSettings("RemoveIndentsLast=-5\r\n");
    const std::int32_t first = Translate(12, "x", [](Driver& d) {
        HWND dialog = d.WaitForWindow("Remove Indents");
        EXPECT_EQ(d.Text(dialog, IDC_NUMBER), "4294967291") << "-5 read as unsigned";
        d.Click(dialog, IDC_OK);
        AnswerValidation(d, dialog, IDC_NUMBER, kRangeMessage);
        d.SetText(dialog, IDC_NUMBER, "301");
        d.Click(dialog, IDC_OK);
        AnswerValidation(d, dialog, IDC_NUMBER, kRangeMessage);
        // Cancel would read the 301 back and refuse it, so the prompt is closed by Alt+F4, which
        // cancels without reading the field.
        d.PressAltKey(dialog, VK_F4);
        d.WaitUntilGone(dialog, "the prompt");
    });
    EXPECT_EQ(first, ResultCancelled);
    // The rejected 301 was still written by the second OK, and it replaces the -5.
    EXPECT_EQ(Stored("RemoveIndentsLast"), "301");
    EXPECT_EQ(Translate(12, "x", [](Driver& d) {
                  HWND dialog = d.WaitForWindow("Remove Indents");
                  EXPECT_EQ(d.Text(dialog, IDC_NUMBER), "301");
                  d.Click(dialog, IDC_CANCEL);
                  // The offered 301 is out of range, so even Cancel shows the range message, and
                  // Alt+F4 is again the way out.
                  AnswerValidation(d, dialog, IDC_NUMBER, kRangeMessage);
                  d.PressAltKey(dialog, VK_F4);
                  d.WaitUntilGone(dialog, "the prompt");
              }),
              ResultCancelled);
}

// Escape does nothing; a close request (Alt+F4) cancels at once, without
// reading the field back.
TEST_F(NumberDialogTest, EscapeIsIgnoredAndAltF4Cancels) {
    StoreSettings("NumberLinesLast=12\r\n");
    const std::int32_t result = Translate(14, "a", [&](Driver& d) {
        HWND dialog = d.WaitForWindow("Number Lines");
        d.SetText(dialog, IDC_NUMBER, "3");
        // Escape is pressed after typing "3". The checks below then show that the text survived
        // and that no message box appeared.
        d.PressKey(dialog, VK_ESCAPE);
        d.Settle();
        EXPECT_TRUE(IsWindowVisible(dialog)) << "Escape leaves the prompt open";
        EXPECT_EQ(d.FindMessageBoxNow(), nullptr);
        EXPECT_EQ(d.Text(dialog, IDC_NUMBER), "3");
        // "abc" would fail a read-back, so the absence of a message after Alt+F4 shows that the
        // close request did not read the field.
        d.SetText(dialog, IDC_NUMBER, "abc");
        d.PressAltKey(dialog, VK_F4);
        d.WaitUntilGone(dialog, "the prompt");
        EXPECT_EQ(d.FindMessageBoxNow(), nullptr) << "no read-back on a close request";
    });
    EXPECT_EQ(result, ResultCancelled);
    EXPECT_FALSE(OutputExists());
    // The stored 12 is unchanged by either the 3 or the "abc".
    EXPECT_EQ(Stored("NumberLinesLast"), "12");
}

// Tab order 1040, 1021, 1041; Enter presses OK, or Cancel while Cancel has the focus.
TEST_F(NumberDialogTest, KeyboardTabOrderAndEnter) {
    EXPECT_EQ(Translate(11, "a", [](Driver& d) {
                  HWND dialog = d.WaitForWindow("Add Indents");
                  // The field has the focus when the prompt opens, so three Tabs cycle through
                  // Cancel and OK and come back to the field.
                  const int order[] = {IDC_CANCEL, IDC_OK, IDC_NUMBER};
                  for (int id : order) {
                      d.PressKey(dialog, VK_TAB);
                      d.Settle();
                      EXPECT_EQ(d.Focus(dialog), d.Item(dialog, id)) << "Tab to " << id;
                  }
                  d.SetText(dialog, IDC_NUMBER, "1");
                  // Enter presses the default OK button. With "1" the input "a" becomes " a".
                  d.PressKey(dialog, VK_RETURN);
                  d.WaitUntilGone(dialog, "the prompt");
              }),
              ResultOk);
    EXPECT_EQ(Output(), " a");
    EXPECT_EQ(Translate(11, "a", [](Driver& d) {
                  HWND dialog = d.WaitForWindow("Add Indents");
                  d.PressKey(dialog, VK_TAB);
                  d.Settle();
                  // If the focus is not on Cancel the script stops here, so a wrong focus is
                  // reported rather than a wrong result.
                  ASSERT_EQ(d.Focus(dialog), d.Item(dialog, IDC_CANCEL));
                  d.PressKey(dialog, VK_RETURN);
                  d.WaitUntilGone(dialog, "the prompt");
              }, "enter-on-cancel.txt"),
              ResultCancelled);
    EXPECT_FALSE(OutputExists("enter-on-cancel.txt"));

    // Alt+O and Alt+C press OK and Cancel.
    const struct {
        UINT key;
        std::int32_t result;
    } accessKeys[] = {{'O', ResultOk}, {'C', ResultCancelled}};
    // Both keys write to access-key.txt, and only the result is checked. Alt+O reaches ResultOk
    // and Alt+C reaches ResultCancelled.
    for (const auto& k : accessKeys) {
        SCOPED_TRACE(std::string("Alt+") + static_cast<char>(k.key));
        EXPECT_EQ(Translate(11, "a", [&](Driver& d) {
                      HWND dialog = d.WaitForWindow("Add Indents");
                      d.SetText(dialog, IDC_NUMBER, "2");
                      d.PressAltKey(dialog, k.key);
                      d.WaitUntilGone(dialog, "the prompt");
                  }, "access-key.txt"),
                  k.result);
    }
}

TEST_F(NumberDialogTest, LayoutStylesAndColours) {
    EXPECT_EQ(Translate(14, "a", [](Driver& d) {
                  HWND dialog = d.WaitForWindow("Number Lines");
                  const ControlLayout layouts[] = {
                      {IDC_NUMBER_LABEL, "Static", SS_RIGHT, false, "Start numbering from:", {7, 29, 143, 12}},
                      {IDC_NUMBER, "Edit", -1, true, "0", {158, 29, 22, 12}},
                      {IDC_CANCEL, "Button", BS_PUSHBUTTON, true, "&Cancel", {34, 65, 48, 15}},
                      {IDC_OK, "Button", BS_DEFPUSHBUTTON, true, "&OK", {106, 65, 48, 15}},
                  };
                  // Without WS_SYSMENU the prompt has no close box, which is why the other tests
                  // close it with Alt+F4 rather than PressCloseBox.
                  EXPECT_EQ(d.Style(dialog) & WS_SYSMENU, 0) << "no system menu and no close box";
                  ExpectLayout(d, dialog, {0, 0, 187, 87}, layouts, std::size(layouts));
                  EXPECT_NE(d.Style(dialog, IDC_NUMBER_LABEL) & SS_CENTERIMAGE, 0) << "label centred vertically";
                  // DM_GETDEFID returns the default button's id in its low word.
                  EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDC_OK);

                  // Centred on the screen.
                  const Box frame = d.WindowRect(dialog);
                  // Halving integer sizes can be off by one pixel, hence the tolerance of 1.
                  EXPECT_NEAR(frame.X + frame.W / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
                  EXPECT_NEAR(frame.Y + frame.H / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

                  // Grey behind the dialog and the label, the system's window colour in the field.
                  const Box label = d.ClientBox(dialog, d.Item(dialog, IDC_NUMBER_LABEL));
                  const Box field = d.ClientBox(dialog, d.Item(dialog, IDC_NUMBER));
                  const COLORREF grey = RGB(192, 192, 192);
                  WaitUntilDrawn(d, dialog);
                  // Point 3,3 lies inside the client area and away from every control in the
                  // layout above.
                  EXPECT_EQ(ScreenPixel(dialog, 3, 3), grey) << "dialog background";
                  EXPECT_EQ(ScreenPixel(dialog, label.X + 2, label.Y + 1), grey) << "label background";
                  const COLORREF window = GetSysColor(COLOR_WINDOW);
                  // The field is sampled 4 pixels inside its right edge at half its height, to the
                  // right of the "0" drawn at its left.
                  EXPECT_EQ(ScreenPixel(dialog, field.X + field.W - 4, field.Y + field.H / 2), window) << "field";
                  d.Click(dialog, IDC_CANCEL);
                  d.WaitUntilGone(dialog, "the prompt");
              }),
              ResultCancelled);
}

}  // namespace
}  // namespace tidewick::test::ui
