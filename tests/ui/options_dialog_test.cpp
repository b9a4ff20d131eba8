// The Reformatting Options dialog in both modes, and the About dialog it
// opens, driven through ems_translate_file and ems_plugin_config.
#include <gtest/gtest.h>

#include "interface/resource_ids.h"
#include "tests/ui/dialog_fixture.h"

namespace tidewick::test::ui {
namespace {

// The three window captions are the ones the driver waits for in these tests.
constexpr char kOnTheFly[] = "Paragraph Formatting (Settings on the Fly)";
constexpr char kConfigure[] = "Reformatting Options";
constexpr char kAbout[] = "About Tidewick";
// The sentence is 43 characters long, so a right margin of 10 wraps it into the five lines the
// Reformat cases expect.
constexpr char kFox[] = "The quick brown fox jumps over the lazy dog";

class OptionsDialogTest : public DialogTest {};

// The state of the options dialog's controls.
struct OptionsView {
    // A checked radio button is recorded only when it is the one checked. None or several leave 0,
    // which ExpectInvariant rejects.
    int radio;  // the one checked radio button, 0 when none or several
    bool hangingOn, hangingEnabled, hangingFieldEnabled;
    std::string left, hanging, right;
};

// The control states are gathered into one value so that each test can compare them after any
// click.
OptionsView Read(Driver& d, HWND dialog) {
    OptionsView v{};
    int checked = 0;
    for (int id : {IDC_ALIGN_LEFT, IDC_ALIGN_CENTER, IDC_ALIGN_RIGHT})
        if (d.IsChecked(dialog, id)) {
            v.radio = id;
            ++checked;
        }
    // A count of 0 or 2 or 3 clears radio, even though the loop has stored the last checked id.
    if (checked != 1) v.radio = 0;
    v.hangingOn = d.IsChecked(dialog, IDC_HANGING_ON);
    v.hangingEnabled = d.IsEnabled(dialog, IDC_HANGING_ON);
    v.hangingFieldEnabled = d.IsEnabled(dialog, IDC_HANGING_INDENT);
    v.left = d.Text(dialog, IDC_LEFT_MARGIN);
    v.hanging = d.Text(dialog, IDC_HANGING_INDENT);
    v.right = d.Text(dialog, IDC_RIGHT_MARGIN);
    return v;
}

// Exactly one radio button; the check box enabled with Left; the
// hanging-indent field enabled with Left and the check mark.
void ExpectInvariant(const OptionsView& v) {
    // The ASSERT returns only from this helper, and it skips the two enable checks, which mean
    // nothing without a single alignment.
    ASSERT_NE(v.radio, 0) << "exactly one radio button is checked";
    EXPECT_EQ(v.hangingEnabled, v.radio == IDC_ALIGN_LEFT);
    EXPECT_EQ(v.hangingFieldEnabled, v.radio == IDC_ALIGN_LEFT && v.hangingOn);
}

// Close is clicked and then waited on, so the next step runs only after the dialog has ended.
void Close(Driver& d, HWND dialog) {
    d.Click(dialog, IDC_CLOSE);
    d.WaitUntilGone(dialog, "the options dialog");
}

TEST_F(OptionsDialogTest, FirstUseInBothModes) {
    const struct {
        const char* mode;
        bool onTheFly;
        const char* caption;
    } modes[] = {{"settings on the fly", true, kOnTheFly}, {"configure", false, kConfigure}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        const Script script = [&](Driver& d) {
            HWND dialog = d.WaitForWindow(m.caption);
            const OptionsView v = Read(d, dialog);
            ExpectInvariant(v);
            EXPECT_EQ(v.radio, IDC_ALIGN_LEFT);
            EXPECT_FALSE(v.hangingOn);
            EXPECT_FALSE(v.hangingFieldEnabled);
            EXPECT_EQ(v.left, "0");
            EXPECT_EQ(v.hanging, "0");
            EXPECT_EQ(v.right, "72");
            // Reformat is enabled only in the on-the-fly mode. The other three buttons are enabled
            // in both modes.
            EXPECT_EQ(d.IsEnabled(dialog, IDC_REFORMAT), m.onTheFly) << "Reformat only on the fly";
            for (int id : {IDC_SAVE, IDC_CLOSE, IDC_ABOUT}) EXPECT_TRUE(d.IsEnabled(dialog, id)) << id;
            HWND left = d.Item(dialog, IDC_LEFT_MARGIN);
            EXPECT_EQ(d.Focus(dialog), left) << "the left margin has the focus";
            // The selection from 0 to 1 covers the whole of the offered "0".
            EXPECT_EQ(d.Selection(left), std::make_pair(DWORD{0}, DWORD{1})) << "with its text selected";
            Close(d, dialog);
        };
        // The two modes end differently: a Close after translator 1 is a cancelled translation,
        // while Configure reports ResultOk.
        if (m.onTheFly) {
            EXPECT_EQ(Translate(1, kFox, script), ResultCancelled);
            EXPECT_FALSE(OutputExists()) << "Close writes no output";
        } else {
            EXPECT_EQ(Configure(script), ResultOk);
        }
        // The settings file is still empty after opening and closing in either mode.
        EXPECT_EQ(SettingsText(), "") << "opening and closing write nothing";
    }
}

// What Reformat hands the driver: the alignment, the check mark and the
// three numbers as the dialog shows them, for this run only.
TEST_F(OptionsDialogTest, ReformatRunsTheChosenAlignment) {
    const struct {
        const char* name;
        std::vector<int> clicks;
        const char *left, *hanging, *right;
        const char* output;
    } cases[] = {
        {"left, 0..10", {}, "0", "0", "10",
         "The quick \\r\\nbrown fox \\r\\njumps \\r\\nover the \\r\\nlazy dog\\r\\n"},
        {"left margin 2", {}, "2", "0", "12",
         "  The quick \\r\\n  brown fox \\r\\n  jumps \\r\\n  over the \\r\\n  lazy dog\\r\\n"},
        {"hanging indent 4", {IDC_HANGING_ON}, "0", "4", "14",
         "The quick \\r\\n    brown fox \\r\\n    jumps \\r\\n    over the \\r\\n    lazy dog\\r\\n"},
        {"hanging indent set but off", {IDC_HANGING_ON, IDC_HANGING_ON}, "0", "4", "10",
         "The quick \\r\\nbrown fox \\r\\njumps \\r\\nover the \\r\\nlazy dog\\r\\n"},
        {"right", {IDC_ALIGN_RIGHT}, "0", "0", "10",
         "The quick \\r\\nbrown fox \\r\\n    jumps \\r\\n over the \\r\\n lazy dog \\r\\n"},
        {"center", {IDC_ALIGN_CENTER}, "0", "0", "10",
         "The quick \\r\\nbrown fox \\r\\n  jumps \\r\\nover the \\r\\n lazy dog\\r\\n"},
        {"contradicting margins: the driver falls back to 0..78", {}, "10", "0", "5",
         "The quick brown fox jumps over the lazy dog\\r\\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t result = Translate(1, kFox, [&](Driver& d) {
            HWND dialog = d.WaitForWindow(kOnTheFly);
            // Settle after each click lets the dialog update the check marks and enable states
            // before the next click or text change.
            for (int id : c.clicks) {
                d.Click(dialog, id);
                d.Settle();
            }
            d.SetText(dialog, IDC_LEFT_MARGIN, c.left);
            d.SetText(dialog, IDC_HANGING_INDENT, c.hanging);
            d.SetText(dialog, IDC_RIGHT_MARGIN, c.right);
            // The three fields are typed before Reformat, which passes on what the dialog shows
            // without saving it.
            d.Click(dialog, IDC_REFORMAT);
            d.WaitUntilGone(dialog, "the options dialog");
        });
        EXPECT_EQ(result, ResultOk);
        EXPECT_EQ(Output(), c.output);
        EXPECT_EQ(SettingsText(), "") << "Reformat alone stores nothing";
    }
}

TEST_F(OptionsDialogTest, ClicksKeepTheRadioAndCheckBoxInvariant) {
    const struct {
        int click;
        int radio;
        bool hangingOn;
    } steps[] = {
        {IDC_HANGING_ON, IDC_ALIGN_LEFT, true},     {IDC_ALIGN_CENTER, IDC_ALIGN_CENTER, true},
        {IDC_ALIGN_RIGHT, IDC_ALIGN_RIGHT, true},   {IDC_ALIGN_RIGHT, IDC_ALIGN_RIGHT, true},
        {IDC_ALIGN_LEFT, IDC_ALIGN_LEFT, true},     {IDC_ALIGN_LEFT, IDC_ALIGN_LEFT, true},
        {IDC_HANGING_ON, IDC_ALIGN_LEFT, false},    {IDC_ALIGN_CENTER, IDC_ALIGN_CENTER, false},
        {IDC_ALIGN_LEFT, IDC_ALIGN_LEFT, false},
    };
    EXPECT_EQ(Configure([&](Driver& d) {
                  HWND dialog = d.WaitForWindow(kConfigure);
                  for (const auto& s : steps) {
                      SCOPED_TRACE("click " + std::to_string(s.click));
                      d.Click(dialog, s.click);
                      d.Settle();
                      const OptionsView v = Read(d, dialog);
                      ExpectInvariant(v);
                      EXPECT_EQ(v.radio, s.radio);
                      EXPECT_EQ(v.hangingOn, s.hangingOn);
                      // The fields still hold their valid first-use numbers, so no click may raise
                      // a read-back message.
                      EXPECT_EQ(d.FindMessageBoxNow(), nullptr);
                  }
                  Close(d, dialog);
              }),
              ResultOk);
    EXPECT_EQ(SettingsText(), "");
}

// Save writes the five keys in the order the opening reads them, keeps the
// dialog open, and the next opening shows what was saved.
TEST_F(OptionsDialogTest, SaveStoresTheFiveKeysAndTheNextOpeningShowsThem) {
    EXPECT_EQ(Configure([&](Driver& d) {
                  HWND dialog = d.WaitForWindow(kConfigure);
                  d.Click(dialog, IDC_HANGING_ON);
                  // The check box is ticked while Left is still chosen and its box enabled. Center
                  // is chosen afterwards.
                  d.Click(dialog, IDC_ALIGN_CENTER);
                  d.Settle();
                  d.SetText(dialog, IDC_LEFT_MARGIN, "3");
                  d.SetText(dialog, IDC_HANGING_INDENT, "5");
                  d.SetText(dialog, IDC_RIGHT_MARGIN, "40");
                  d.Click(dialog, IDC_SAVE);
                  d.Settle();
                  EXPECT_TRUE(IsWindowVisible(dialog)) << "Save keeps the dialog open";
                  EXPECT_EQ(d.FindMessageBoxNow(), nullptr);
                  Close(d, dialog);
              }),
              ResultOk);
    // Center is stored as 3. Together with AlignType=2 opening as Right further down, this gives
    // Left 1, Right 2 and Center 3.
    EXPECT_EQ(Stored("AlignType"), "3");
    EXPECT_EQ(Stored("HI"), "1");
    EXPECT_EQ(Stored("RightMargin"), "40");
    EXPECT_EQ(Stored("LeftMargin"), "3");
    EXPECT_EQ(Stored("HangingIndent"), "5");
    const std::string text = SettingsText();
    // Save must write the keys in this order, and the sorted positions of their first occurrences
    // show that it did.
    const size_t order[] = {text.find("AlignType="), text.find("HI="), text.find("RightMargin="),
                            text.find("LeftMargin="), text.find("HangingIndent=")};
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order))) << text;

    // Translator 2 is run without a script, and the expectation is that no dialog opens for it. It
    // uses the saved margins 3 and 40 and the hanging indent 5, but aligns left.
    EXPECT_EQ(Translate(2, kFox, nullptr), ResultOk) << "Left Align takes the saved margins";
    // "The quick brown fox jumps over the " is 35 characters. With 3 blanks in front it reaches
    // 38, and adding "lazy" would pass 40, so the second line starts after 5 blanks.
    EXPECT_EQ(Output(), Visible("   The quick brown fox jumps over the \r\n     lazy dog\r\n")) << "3..40, hanging 5";

    EXPECT_EQ(Translate(1, kFox, [](Driver& d) {
                  HWND dialog = d.WaitForWindow(kOnTheFly);
                  const OptionsView v = Read(d, dialog);
                  ExpectInvariant(v);
                  EXPECT_EQ(v.radio, IDC_ALIGN_CENTER);
                  EXPECT_TRUE(v.hangingOn) << "the check mark stays, disabled";
                  EXPECT_EQ(v.left, "3");
                  EXPECT_EQ(v.hanging, "5");
                  EXPECT_EQ(v.right, "40");
                  d.Click(dialog, IDC_REFORMAT);
                  d.WaitUntilGone(dialog, "the options dialog");
              }),
              ResultOk);
    // Each line is centred between columns 3 and 40, which puts 4 blanks before the first line and
    // 17 before "lazy dog".
    EXPECT_EQ(Output(), Visible("    The quick brown fox jumps over the \r\n" + std::string(17, ' ') + "lazy dog\r\n"))
        << "centred in 3..40";
}

// Stored values the opening step reads, and what Reformat and Save make of them.
TEST_F(OptionsDialogTest, StoredAlignmentAndHangingIndent) {
    // AlignType 2 opens as Right with the check mark kept. With RightMargin 10 the output matches
    // the right-aligned Reformat case above.
    StoreSettings("AlignType=2\r\nHI=1\r\nRightMargin=10\r\n");
    EXPECT_EQ(Translate(1, kFox, [](Driver& d) {
                  HWND dialog = d.WaitForWindow(kOnTheFly);
                  const OptionsView v = Read(d, dialog);
                  ExpectInvariant(v);
                  EXPECT_EQ(v.radio, IDC_ALIGN_RIGHT);
                  EXPECT_TRUE(v.hangingOn) << "checked but disabled";
                  d.Click(dialog, IDC_REFORMAT);
                  d.WaitUntilGone(dialog, "the options dialog");
              }),
              ResultOk);
    EXPECT_EQ(Output(), "The quick \\r\\nbrown fox \\r\\n    jumps \\r\\n over the \\r\\n lazy dog \\r\\n");

    // An alignment outside 1..3 opens as Left and HI 2 as off; Save stores 1 and 0.
    StoreSettings("AlignType=4\r\nHI=2\r\n");
    EXPECT_EQ(Configure([](Driver& d) {
                  HWND dialog = d.WaitForWindow(kConfigure);
                  const OptionsView v = Read(d, dialog);
                  ExpectInvariant(v);
                  EXPECT_EQ(v.radio, IDC_ALIGN_LEFT);
                  EXPECT_FALSE(v.hangingOn);
                  d.Click(dialog, IDC_SAVE);
                  d.Settle();
                  Close(d, dialog);
              }),
              ResultOk);
    EXPECT_EQ(Stored("AlignType"), "1");
    EXPECT_EQ(Stored("HI"), "0");
}

// A field out of range: Save shows the message and writes what the
// read-back stored before it stopped; Reformat and Close cannot end the
// dialog until the field is corrected.
TEST_F(OptionsDialogTest, ABadFieldKeepsTheDialogOpen) {
    // The left margin 400 is out of range. The right margin 60 is typed but never read, because
    // the read-back stops at the first bad field.
    EXPECT_EQ(Translate(1, kFox, [&](Driver& d) {
                  HWND dialog = d.WaitForWindow(kOnTheFly);
                  d.SetText(dialog, IDC_LEFT_MARGIN, "400");
                  d.SetText(dialog, IDC_RIGHT_MARGIN, "60");
                  d.Click(dialog, IDC_SAVE);
                  AnswerValidation(d, dialog, IDC_LEFT_MARGIN, kRangeMessage);
                  EXPECT_EQ(Stored("LeftMargin"), "400");
                  // The file holds the 72 the dialog opened with, so the 60 was not read.
                  EXPECT_EQ(Stored("RightMargin"), "72") << "the read-back stopped before the right margin";
                  EXPECT_EQ(Stored("HangingIndent"), "0");
                  EXPECT_EQ(Stored("AlignType"), "1");
                  EXPECT_EQ(Stored("HI"), "0");

                  // Reformat and Close both read the fields back first, so each shows the message
                  // and leaves the dialog open.
                  for (int button : {IDC_REFORMAT, IDC_CLOSE}) {
                      SCOPED_TRACE("button " + std::to_string(button));
                      d.Click(dialog, button);
                      AnswerValidation(d, dialog, IDC_LEFT_MARGIN, kRangeMessage);
                  }
                  // The check box handler shows the message and acts all the same.
                  d.Click(dialog, IDC_HANGING_ON);
                  AnswerValidation(d, dialog, IDC_LEFT_MARGIN, kRangeMessage);
                  // The click has taken effect even though the message was shown.
                  EXPECT_TRUE(d.IsChecked(dialog, IDC_HANGING_ON));

                  d.SetText(dialog, IDC_LEFT_MARGIN, "abc");
                  d.Click(dialog, IDC_CLOSE);
                  // A text that is not a number earns the integer message instead of the range
                  // message.
                  AnswerValidation(d, dialog, IDC_LEFT_MARGIN, kIntegerMessage);
                  // With a valid left margin Close ends the dialog. Under translator 1 the
                  // translation is cancelled and writes no output.
                  d.SetText(dialog, IDC_LEFT_MARGIN, "1");
                  Close(d, dialog);
              }),
              ResultCancelled);
    EXPECT_FALSE(OutputExists());

    // The next opening shows the stored 400.
    EXPECT_EQ(Configure([](Driver& d) {
                  HWND dialog = d.WaitForWindow(kConfigure);
                  EXPECT_EQ(d.Text(dialog, IDC_LEFT_MARGIN), "400");
                  d.SetText(dialog, IDC_LEFT_MARGIN, "0");
                  Close(d, dialog);
              }),
              ResultOk);
}

// A disabled hanging-indent field is still read back.
TEST_F(OptionsDialogTest, ADisabledHangingIndentOutOfRangeBlocksReformat) {
    // Right alignment keeps the hanging-indent field disabled, yet its stored 500 is read back and
    // refused.
    StoreSettings("AlignType=2\r\nHangingIndent=500\r\n");
    EXPECT_EQ(Translate(1, "ab", [](Driver& d) {
                  HWND dialog = d.WaitForWindow(kOnTheFly);
                  EXPECT_FALSE(d.IsEnabled(dialog, IDC_HANGING_INDENT));
                  // The field is disabled whenever these read-backs run.
                  d.Click(dialog, IDC_REFORMAT);
                  // FocusCheck::None is used because a disabled field cannot take the focus that
                  // AnswerValidation would otherwise expect.
                  AnswerValidation(d, dialog, IDC_HANGING_INDENT, kRangeMessage, FocusCheck::None);
                  EXPECT_TRUE(IsWindowVisible(dialog)) << "Reformat refused";
                  d.Click(dialog, IDC_CLOSE);
                  AnswerValidation(d, dialog, IDC_HANGING_INDENT, kRangeMessage, FocusCheck::None);
                  EXPECT_TRUE(IsWindowVisible(dialog)) << "Close refused";
                  // Clicking Left also raises the message, yet it enables the check box, which is
                  // clicked next. Once the box is ticked the field is enabled.
                  d.Click(dialog, IDC_ALIGN_LEFT);
                  AnswerValidation(d, dialog, IDC_HANGING_INDENT, kRangeMessage, FocusCheck::None);
                  d.Click(dialog, IDC_HANGING_ON);
                  AnswerValidation(d, dialog, IDC_HANGING_INDENT, kRangeMessage, FocusCheck::None);
                  ASSERT_TRUE(d.IsEnabled(dialog, IDC_HANGING_INDENT));
                  d.SetText(dialog, IDC_HANGING_INDENT, "2");
                  // With hanging indent 2 and right margin 10, the short input "ab" comes out as a
                  // single line ending in CR LF.
                  d.SetText(dialog, IDC_RIGHT_MARGIN, "10");
                  d.Click(dialog, IDC_REFORMAT);
                  d.WaitUntilGone(dialog, "the options dialog");
              }),
              ResultOk);
    EXPECT_EQ(Output(), "ab\\r\\n");
}

// Escape does nothing; Enter in a field presses Reformat, which configure
// mode has disabled; a close request reads back and then ends as Close.
TEST_F(OptionsDialogTest, KeyboardEscapeEnterAndAltF4) {
    EXPECT_EQ(Configure([](Driver& d) {
                  HWND dialog = d.WaitForWindow(kConfigure);
                  d.SetText(dialog, IDC_RIGHT_MARGIN, "30");
                  d.PressKey(dialog, VK_ESCAPE);
                  // In configure mode Enter presses Reformat, which is disabled, so nothing
                  // happens and no read-back runs.
                  d.PressKey(dialog, VK_RETURN);
                  d.Settle();
                  EXPECT_TRUE(IsWindowVisible(dialog)) << "Escape and Enter leave it open";
                  EXPECT_EQ(d.FindMessageBoxNow(), nullptr);
                  d.SetText(dialog, IDC_LEFT_MARGIN, "x");
                  // The close request reads the fields back, and "x" earns the integer message.
                  // After the answer the dialog ends as Close would, so Configure reports ResultOk
                  // and nothing is saved.
                  d.PressAltKey(dialog, VK_F4);
                  HWND box = d.WaitForMessageBox();
                  ExpectValidationMessage(d, box, dialog, kIntegerMessage);
                  d.AnswerMessageBox(box);
                  d.WaitUntilGone(dialog, "the options dialog");
              }),
              ResultOk);
    EXPECT_EQ(SettingsText(), "");

    EXPECT_EQ(Translate(1, kFox, [](Driver& d) {
                  HWND dialog = d.WaitForWindow(kOnTheFly);
                  d.PressKey(dialog, VK_ESCAPE);
                  d.Settle();
                  EXPECT_TRUE(IsWindowVisible(dialog)) << "Escape leaves it open";
                  d.SetText(dialog, IDC_RIGHT_MARGIN, "10");
                  // On the fly Enter presses the default Reformat with the right margin at 10. The
                  // output matches the five-line left-aligned case.
                  d.PressKey(dialog, VK_RETURN);
                  d.WaitUntilGone(dialog, "the options dialog");
              }),
              ResultOk);
    EXPECT_EQ(Output(), "The quick \\r\\nbrown fox \\r\\njumps \\r\\nover the \\r\\nlazy dog\\r\\n") << "Enter reformats";

    EXPECT_EQ(Translate(1, kFox, [](Driver& d) {
                  HWND dialog = d.WaitForWindow(kOnTheFly);
                  // Every field is valid here, so Alt+F4 ends at once as Close, and the
                  // translation is cancelled with no output.
                  d.PressAltKey(dialog, VK_F4);
                  d.WaitUntilGone(dialog, "the options dialog");
              }, "alt-f4.txt"),
              ResultCancelled);
    EXPECT_FALSE(OutputExists("alt-f4.txt"));
}

// The size of the icon an icon control shows, or 0 x 0.
std::pair<int, int> IconSize(HWND control) {
    // STM_GETICON returns the icon the static control displays, or null when it has none.
    HICON icon = reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0));
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info)) return {0, 0};
    BITMAP bm{};
    // A colour icon is measured from its colour bitmap. A monochrome one has only the mask, which
    // stacks two images and is therefore halved in height below.
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    // GetIconInfo makes new bitmaps for the caller, so both are deleted once measured.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
}

// Grey behind the dialog and its labels, group boxes, check boxes and radio
// buttons; the system's window colour in the edit fields.
void ExpectColours(Driver& d, HWND dialog, const std::vector<int>& greyControls, const std::vector<int>& fields) {
    const COLORREF grey = RGB(192, 192, 192);
    WaitUntilDrawn(d, dialog);
    // Point 2,2 lies inside the client area, clear of every control.
    EXPECT_EQ(ScreenPixel(dialog, 2, 2), grey) << "dialog background";
    for (int id : greyControls) {
        const Box b = d.ClientBox(dialog, d.Item(dialog, id));
        // Each grey control is sampled 2 pixels inside its right edge on its second row, away from
        // the text or box drawn at its left.
        EXPECT_EQ(ScreenPixel(dialog, b.X + b.W - 2, b.Y + 1), grey) << "behind control " << id;
    }
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (int id : fields) {
        const Box b = d.ClientBox(dialog, d.Item(dialog, id));
        // Fields are sampled 4 pixels inside the right edge at half height, to the right of the
        // digits.
        EXPECT_EQ(ScreenPixel(dialog, b.X + b.W - 4, b.Y + b.H / 2), window) << "inside field " << id;
    }
}

TEST_F(OptionsDialogTest, LayoutStylesAndColours) {
    EXPECT_EQ(Translate(1, kFox, [](Driver& d) {
                  HWND dialog = d.WaitForWindow(kOnTheFly);
                  EXPECT_EQ(d.Style(dialog) & WS_SYSMENU, 0) << "no system menu and no close box";
                  // Rows with id 0 are found by their text, and the icon row by its SS_ICON kind.
                  // Edit texts are left unchecked here.
                  const ControlLayout layouts[] = {
                      {0, "Button", BS_GROUPBOX, false, "Margins", {7, 7, 129, 81}},
                      {0, "Static", SS_LEFT, false, "Left &Margin:", {18, 23, 45, 10}},
                      {IDC_LEFT_MARGIN, "Edit", -1, true, nullptr, {95, 21, 29, 12}},
                      {IDC_HANGING_ON, "Button", BS_CHECKBOX, true, "&Hanging Indent:", {18, 45, 67, 10}},
                      {IDC_HANGING_INDENT, "Edit", -1, true, nullptr, {95, 43, 29, 12}},
                      {0, "Static", SS_LEFT, false, "Right M&argin:", {18, 67, 45, 10}},
                      {IDC_RIGHT_MARGIN, "Edit", -1, true, nullptr, {95, 65, 29, 12}},
                      {0, "Button", BS_GROUPBOX, false, "Alignment", {7, 98, 129, 38}},
                      {IDC_ALIGN_LEFT, "Button", BS_RADIOBUTTON, false, "&Left", {14, 116, 27, 10}},
                      {IDC_ALIGN_CENTER, "Button", BS_RADIOBUTTON, false, "C&enter", {51, 116, 36, 10}},
                      {IDC_ALIGN_RIGHT, "Button", BS_RADIOBUTTON, false, "&Right", {96, 116, 31, 10}},
                      {IDC_REFORMAT, "Button", BS_DEFPUSHBUTTON, true, "Re&format", {145, 7, 45, 17}},
                      {IDC_SAVE, "Button", BS_PUSHBUTTON, true, "&Save", {145, 39, 45, 17}},
                      {IDC_CLOSE, "Button", BS_PUSHBUTTON, true, "&Close", {145, 70, 45, 17}},
                      {IDC_ABOUT, "Button", BS_PUSHBUTTON, true, "A&bout", {145, 119, 45, 17}},
                      {0, "Static", SS_ICON, false, nullptr, {157, 93, 20, 20}},
                  };
                  ExpectLayout(d, dialog, {0, 0, 197, 143}, layouts, std::size(layouts));
                  EXPECT_NE(d.Style(dialog, IDC_ABOUT) & BS_FLAT, 0) << "a flat About button";
                  EXPECT_NE(d.Style(d.ChildByText(dialog, "Left &Margin:")) & SS_CENTERIMAGE, 0)
                      << "label centred vertically";
                  // The icon shown is 32 by 32, whether it is measured from a colour bitmap or
                  // from a halved mask.
                  EXPECT_EQ(IconSize(d.IconChild(dialog)), std::make_pair(32, 32));

                  // The tab order, from the left margin on.
                  // The hanging-indent field, disabled on first use, is skipped; the
                  // checked radio button is a tab stop (see ExpectLayout).
                  for (int id : {IDC_HANGING_ON, IDC_RIGHT_MARGIN, IDC_ALIGN_LEFT, IDC_REFORMAT, IDC_SAVE, IDC_CLOSE, IDC_ABOUT,
                                 IDC_LEFT_MARGIN}) {
                      d.PressKey(dialog, VK_TAB);
                      d.Settle();
                      EXPECT_EQ(d.Focus(dialog), d.Item(dialog, id)) << "Tab to " << id;
                  }
                  const Box frame = d.WindowRect(dialog);
                  // No active host window exists in this test, so the dialog is centred on the
                  // screen.
                  EXPECT_NEAR(frame.X + frame.W / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred: no active window";
                  EXPECT_NEAR(frame.Y + frame.H / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
                  // The hanging-indent field, disabled on first use, is not among the fields whose
                  // colour is sampled.
                  ExpectColours(d, dialog, {IDC_HANGING_ON, IDC_ALIGN_LEFT, IDC_ALIGN_CENTER, IDC_ALIGN_RIGHT},
                                {IDC_LEFT_MARGIN, IDC_RIGHT_MARGIN});
                  Close(d, dialog);
              }),
              ResultCancelled);
}

// The host's active window owns the dialog, which opens centred over it,
// or on the screen when that window is minimised.
TEST_F(OptionsDialogTest, CentredOverTheHostsActiveWindow) {
    const struct {
        const char* name;
        int show;
        bool overHost;
    } cases[] = {{"visible", SW_SHOWNORMAL, true}, {"minimised", SW_SHOWMINIMIZED, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND host = nullptr;
        // The first function runs PluginConfig on the calling thread, while the script drives the
        // dialog from the second thread.
        EXPECT_EQ(RunDriven(
                      [&] {
                          // A captioned top-level window is created and activated on the calling
                          // thread, so that the dialog's expected owner is this window.
                          host = CreateWindowExA(0, "STATIC", "Mail", WS_POPUP | WS_CAPTION, 40, 50, 500, 400, nullptr,
                                                 nullptr, GetModuleHandleA(nullptr), nullptr);
                          ShowWindow(host, c.show);
                          SetActiveWindow(host);
                          const std::int32_t result = M().PluginConfig(nullptr, nullptr);
                          // Once PluginConfig returns, the host window must be enabled again,
                          // because the modal dialog disabled it while it was open.
                          EXPECT_TRUE(IsWindowEnabled(host)) << "enabled again afterwards";
                          // The window is destroyed before returning, so the next case starts with
                          // a newly made one.
                          DestroyWindow(host);
                          return result;
                      },
                      [&](Driver& d) {
                          HWND dialog = d.WaitForWindow(kConfigure);
                          const Box frame = d.WindowRect(dialog);
                          if (c.overHost) {
                              // While the dialog is open its owner is the host window, which is
                              // disabled for as long as the dialog is modal.
                              EXPECT_EQ(d.Owner(dialog), host);
                              EXPECT_FALSE(IsWindowEnabled(host)) << "modal over the host's window";
                              const Box owner = d.WindowRect(host);
                              EXPECT_NEAR(frame.X + frame.W / 2, owner.X + owner.W / 2, 1);
                              EXPECT_NEAR(frame.Y + frame.H / 2, owner.Y + owner.H / 2, 1);
                          } else {
                              // A minimised host gives no frame to centre on, so the screen centre
                              // is expected instead.
                              EXPECT_NEAR(frame.X + frame.W / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
                              EXPECT_NEAR(frame.Y + frame.H / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
                          }
                          Close(d, dialog);
                      }),
                  ResultOk);
    }
}

// ---------------------------------------------------------------------------
// About

// The browser's registered application path, set or removed for one test
// and restored afterwards; a real browser is never started.
class BrowserAppPath {
public:
    // The key's default value is saved if it can be read. The buffer is zeroed and one byte
    // shorter in the query, so saved_ always ends at a terminating zero.
    BrowserAppPath() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            char value[1024] = {};
            DWORD size = sizeof value - 1, type = 0;
            if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS)
                saved_ = value;
            existed_ = true;
            RegCloseKey(key);
        }
    }
    // If the key existed before the test its saved value is written back. Otherwise the key the
    // test created is deleted.
    ~BrowserAppPath() {
        if (existed_)
            Set(saved_);
        else
            Remove();
    }
    BrowserAppPath(const BrowserAppPath&) = delete;
    BrowserAppPath& operator=(const BrowserAppPath&) = delete;

    // The ASSERT leaves Set early if the key cannot be created. The size passed includes the
    // terminating zero that REG_SZ data carries.
    static void Set(const std::string& program) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                       static_cast<DWORD>(program.size() + 1));
        RegCloseKey(key);
    }
    static void Remove() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey); }

private:
    // This is the registry entry under HKEY_LOCAL_MACHINE that the tests set, remove and restore.
    static constexpr char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE";
    bool existed_ = false;
    std::string saved_;
};

class AboutTest : public OptionsDialogTest {
protected:
    // About is opened from the configure dialog before the script runs. If the script left About
    // open it is closed by its close box, and the options dialog must then be enabled again before
    // its Close.
    std::int32_t WithAbout(const std::function<void(Driver&, HWND about, HWND options)>& script) {
        return Configure([&](Driver& d) {
            HWND options = d.WaitForWindow(kConfigure);
            d.Click(options, IDC_ABOUT);
            HWND about = d.WaitForWindow(kAbout);
            script(d, about, options);
            if (IsWindowVisible(about)) {
                d.PressCloseBox(about);
                d.WaitUntilGone(about, "About");
            }
            EXPECT_TRUE(IsWindowEnabled(options)) << "the options dialog carries on";
            Close(d, options);
        });
    }
};

TEST_F(AboutTest, OpensModalOverTheOptionsDialogAndEscapeClosesIt) {
    EXPECT_EQ(WithAbout([](Driver& d, HWND about, HWND options) {
                  EXPECT_EQ(d.Owner(about), options);
                  EXPECT_FALSE(IsWindowEnabled(options)) << "modal over the options dialog";
                  EXPECT_NE(d.Style(about) & WS_SYSMENU, 0) << "system menu and close box";
                  const std::string text = d.Text(about, IDC_ABOUT_TEXT);
                  // rfind with position 0 returning 0 means the text begins with these four lines.
                  EXPECT_EQ(text.rfind("Tidewick (Brisbow)\nEMS-API Plugin\nVersion 1.1\nby\n", 0), 0u) << text;
                  const std::string link = d.Text(about, IDC_DONATE_LINK);
                  // Only the scheme at the front of the link text is checked.
                  EXPECT_EQ(link.rfind("http", 0), 0u) << "the donation address: " << link;
                  EXPECT_EQ(d.Focus(about), d.Item(about, IDC_DONATE_LINK));
                  const ControlLayout layouts[] = {
                      {IDC_ABOUT_TEXT, "Static", SS_CENTER, false, nullptr, {20, 16, 175, 76}},
                      {0, "Static", SS_ICON, false, nullptr, {225, 44, 20, 20}},
                      {0, "Static", SS_LEFT, false,
                       "If you find this program useful and want to make donations please follow the link bellow:",
                       {37, 109, 216, 17}},
                      {IDC_DONATE_LINK, "Button", BS_DEFPUSHBUTTON, true, nullptr, {37, 134, 216, 15}},
                  };
                  ExpectLayout(d, about, {0, 0, 281, 164}, layouts, std::size(layouts));
                  EXPECT_TRUE(d.HasBorder(d.Item(about, IDC_ABOUT_TEXT))) << "a border";
                  EXPECT_EQ(IconSize(d.IconChild(about)), std::make_pair(32, 32));
                  const Box frame = d.WindowRect(about);
                  EXPECT_NEAR(frame.X + frame.W / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred on the screen";
                  EXPECT_NEAR(frame.Y + frame.H / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
                  ExpectColours(d, about, {}, {});

                  // Escape closes About. The options dialog then becomes the active window again
                  // and ignores Escape itself.
                  d.PressKey(about, VK_ESCAPE);
                  d.WaitUntilGone(about, "About");
                  d.Settle();
                  EXPECT_TRUE(IsWindowVisible(options));
                  EXPECT_EQ(d.Active(), options);
                  d.PressKey(options, VK_ESCAPE);
                  d.Settle();
                  EXPECT_TRUE(IsWindowVisible(options)) << "Escape does not close the options dialog";
              }),
              ResultOk);
}

// The link starts the registered browser with the address as its parameter
// and ends About; without a registered browser it does nothing, by click or
// by Enter.
TEST_F(AboutTest, LinkOpensTheAddressWithTheRegisteredBrowser) {
    // The object saves the registry entry before Set changes it, and its destructor restores the
    // entry when the test ends.
    BrowserAppPath restore;
    const std::string record = dir.File("link.txt");
    // The variable is set in this process, so that the recorder started from here can find the
    // file it must write.
    SetEnvironmentVariableA("TIDEWICK_LINK_RECORD", record.c_str());
    // link_recorder.exe is registered as the browser, so clicking the link starts it instead of a
    // real browser.
    BrowserAppPath::Set(ProgramDirectory() + "link_recorder.exe");
    std::string address;
    EXPECT_EQ(WithAbout([&](Driver& d, HWND about, HWND options) {
                  address = d.Text(about, IDC_DONATE_LINK);
                  d.Click(about, IDC_DONATE_LINK);
                  d.WaitUntilGone(about, "About");
                  // The recorder renames its finished file into place, so the file's existence
                  // means every parameter is written.
                  d.WaitUntil([&] { return Exists(record); }, "the browser to record its parameter");
                  EXPECT_TRUE(IsWindowVisible(options));
              }),
              ResultOk);
    // The variable is cleared again so that it does not affect later tests.
    SetEnvironmentVariableA("TIDEWICK_LINK_RECORD", nullptr);
    ASSERT_TRUE(Exists(record));
    EXPECT_EQ(ReadBytes(record), address + "\n") << "one parameter: the address on the button";
}

TEST_F(AboutTest, LinkWithoutARegisteredBrowserDoesNothing) {
    BrowserAppPath restore;
    // With the entry removed, no browser is registered for the link to start.
    BrowserAppPath::Remove();
    EXPECT_EQ(WithAbout([&](Driver& d, HWND about, HWND) {
                  d.Click(about, IDC_DONATE_LINK);
                  d.Settle();
                  EXPECT_TRUE(IsWindowVisible(about)) << "About stays open";
                  d.PressKey(about, VK_RETURN);
                  d.Settle();
                  EXPECT_TRUE(IsWindowVisible(about)) << "Enter presses the same link";
                  EXPECT_EQ(d.FindMessageBoxNow(), nullptr);
                  // The only top-level windows are the options dialog and About, so the link
                  // showed no window of its own.
                  EXPECT_EQ(d.TopLevelWindowCount(), 2) << "no message of any kind";
                  d.PressCloseBox(about);
                  d.WaitUntilGone(about, "About");
              }),
              ResultOk);
}

}  // namespace
}  // namespace tidewick::test::ui
