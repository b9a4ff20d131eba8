/*
 * Shared fixture for the dialog tests: it loads the plugin module once per suite, and each test
 * initialises it with a temporary config directory. Translate and Configure call the module's
 * entry points while a UI script drives their windows. Settings helpers read and write
 * tidewick.ini in that directory. The free helpers check validation message boxes and a dialog's
 * layout against its template's dialog units.
 */
#include "tests/ui/dialog_fixture.h"

#include <sstream>

#include "host/host_records.h"

namespace tidewick::test::ui {

// Owned by the suite: released from the loader's unique_ptr in SetUpTestSuite and deleted in
// TearDownTestSuite.
PluginModule* DialogTest::module_ = nullptr;

void DialogTest::SetUpTestSuite() {
    std::string error;
    // A null result fails the whole suite, and the assertion prints the error text that Load
    // filled in.
    module_ = PluginModule::Load(ProgramDirectory() + ModuleFileName(), error).release();
    ASSERT_NE(module_, nullptr) << error;
}

void DialogTest::TearDownTestSuite() {
    delete module_;
    module_ = nullptr;
}

void DialogTest::SetUp() {
    ASSERT_NE(module_, nullptr);
    const std::string config = dir.Path().string();
    MailConfig mail = host::ConfigRecord(config.c_str());
    PluginInfo info{};
    // PluginInit receives the temporary directory as its config path, so each test's settings file
    // lands in dir; the records it hands back are freed straight away.
    ASSERT_EQ(M().PluginInit(nullptr, nullptr, &mail, &info), ResultOk);
    host::FreeHandedOver(M(), info);
}

std::int32_t DialogTest::Translate(std::int32_t id, const std::string& text, const Script& script,
                                   const std::string& outName) {
    const std::string in = dir.File("in.txt"), out = dir.File(outName);
    WriteBytes(in, text);
    host::TranslationRecords r(id, in.c_str(), out.c_str());
    const std::int32_t result = RunDriven(
        [&] { return M().TranslateFile(nullptr, &r.Info, &r.Input, nullptr, &r.Output, &r.Status); }, script);
    EXPECT_EQ(r.Status.ErrorText, nullptr) << "no dialog outcome is reported as an error";
    if (result != ResultOk) {
        EXPECT_EQ(r.Output.Mime, nullptr) << "only success labels the output";
    }
    host::FreeHandedOver(M(), r);
    return result;
}

std::int32_t DialogTest::Configure(const Script& script) {
    return RunDriven([&] { return M().PluginConfig(nullptr, nullptr); }, script);
}

// Replaces the whole file with a [Settings] header followed by the lines as given, so callers
// supply their own line endings.
void DialogTest::StoreSettings(const std::string& lines) { WriteBytes(dir.File("tidewick.ini"), "[Settings]\r\n" + lines); }

std::string DialogTest::SettingsText() const {
    const std::string file = dir.File("tidewick.ini");
    return Exists(file) ? ReadBytes(file) : std::string();
}

// Scans line by line and drops a trailing carriage return. Only a "[Settings]" header turns
// matching on, and the first "key=" line there wins. Example: with
// "[Other]\r\nA=1\r\n[Settings]\r\nA=2", Stored("A") gives "2". A missing file gives nullopt.
std::optional<std::string> DialogTest::Stored(const std::string& key) const {
    std::istringstream in(SettingsText());
    std::string line;
    bool inSettings = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSettings = line == "[Settings]";
        } else if (inSettings && line.compare(0, key.size() + 1, key + "=") == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

void ExpectValidationMessage(Driver& d, HWND box, HWND dialog, const std::string& text) {
    const MessageBoxView view = d.ReadMessageBox(box);
    EXPECT_EQ(view.Title, "tidewick.dll");
    EXPECT_EQ(view.Text, text);
    EXPECT_EQ(view.Buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(view.ExclamationIcon) << "exclamation icon";
    EXPECT_EQ(view.Owner, dialog) << "modal over the dialog";
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the dialog waits for the message";
}

// Answers one validation box, and a second if it appears, checking each the same way. The dialog
// must then be open and enabled, with the failing field's whole text selected; focus is checked
// only for FocusCheck::OnField.
void AnswerValidation(Driver& d, HWND dialog, int field, const std::string& text, FocusCheck focus) {
    HWND box = d.WaitForMessageBox();
    ExpectValidationMessage(d, box, dialog, text);
    d.AnswerMessageBox(box);
    d.Settle();
    if (HWND again = d.FindMessageBoxNow()) {
        ExpectValidationMessage(d, again, dialog, text);
        d.AnswerMessageBox(again);
        d.Settle();
    }
    EXPECT_EQ(d.FindMessageBoxNow(), nullptr) << "at most two messages";
    ASSERT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
    EXPECT_TRUE(IsWindowEnabled(dialog));
    HWND edit = d.Item(dialog, field);
    if (focus == FocusCheck::OnField) {
        EXPECT_EQ(d.Focus(dialog), edit) << "the focus goes to the failing field";
    }
    const auto length = static_cast<DWORD>(d.Text(edit).size());
    EXPECT_EQ(d.Selection(edit), std::make_pair(DWORD{0}, length)) << "its whole text selected";
}

// Converts dialog units to pixels through the dialog itself, then compares the client size and
// each control's class, style bits, text and position; a control with id 0 is found as the icon
// child or by its text.
void ExpectLayout(Driver& d, HWND dialog, const Box& size, const ControlLayout* layouts, size_t count) {
    EXPECT_EQ(ToString(d.ClientSize(dialog)), ToString(d.DialogUnitsToPixels(dialog, size))) << "client size";
    for (size_t i = 0; i < count; ++i) {
        const ControlLayout& s = layouts[i];
        SCOPED_TRACE("control " + std::to_string(s.id) + " " + (s.text ? s.text : ""));
        HWND item = s.id != 0 ? d.Item(dialog, s.id) : s.kind == SS_ICON ? d.IconChild(dialog) : d.ChildByText(dialog, s.text);
        ASSERT_NE(item, nullptr) << "no such control";
        EXPECT_STRCASEEQ(d.ClassName(item).c_str(), s.cls);
        const LONG style = d.Style(item);
        // A negative kind skips the check on the low four style bits.
        if (s.kind >= 0) {
            EXPECT_EQ(style & 0x0F, s.kind) << "kind";
        }
        if (std::string(s.cls) == "Edit") {
            EXPECT_TRUE(d.HasBorder(item)) << "border";
            EXPECT_NE(style & ES_AUTOHSCROLL, 0) << "scrolls horizontally";
            EXPECT_EQ(style & ES_MULTILINE, 0) << "single line";
        }
        // The button control itself makes the checked radio button a tab stop
        // (BM_SETCHECK), whatever the template says.
        const bool checkedRadio = s.kind == BS_RADIOBUTTON && d.IsChecked(dialog, s.id);
        if (!checkedRadio) {
            EXPECT_EQ((style & WS_TABSTOP) != 0, s.tabStop) << "tab stop";
        }
        if (s.text != nullptr && s.kind != SS_ICON) {
            EXPECT_EQ(d.Text(item), s.text);
        }
        const Box expected = d.DialogUnitsToPixels(dialog, s.units);
        const Box actual = d.ClientBox(dialog, item);
        if (s.kind == SS_ICON) {
            // An icon control takes the size of its icon.
            EXPECT_EQ(actual.X, expected.X) << ToString(actual) << " vs " << ToString(expected);
            EXPECT_EQ(actual.Y, expected.Y) << ToString(actual) << " vs " << ToString(expected);
        } else {
            EXPECT_EQ(ToString(actual), ToString(expected));
        }
    }
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA lf{};
    ASSERT_NE(GetObjectA(font, sizeof lf, &lf), 0) << "the dialog has a font";
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    HDC screen = GetDC(nullptr);
    // Example: at 96 DPI, MulDiv(8, 96, 72) rounds 10.67 to 11, so the expected lfHeight is -11; a
    // negative height means character height in pixels.
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72)) << "8 points";
    ReleaseDC(nullptr, screen);
}

}  // namespace tidewick::test::ui
