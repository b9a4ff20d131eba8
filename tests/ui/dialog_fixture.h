// The real module under Wine, its dialogs driven from a second thread: a
// fresh configuration directory per test, translations and the configure
// command run through the exports.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/plugin_module.h"
#include "tests/support/test_files.h"
#include "tests/ui/automation.h"

namespace tidewick::test::ui {

using Script = std::function<void(Driver&)>;

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Writes text as the input file and runs translator id into outName
    // (a file of this test's directory) while script drives the dialogs.
    std::int32_t Translate(std::int32_t id, const std::string& text, const Script& script,
                           const std::string& outName = "out.txt");
    // ems_plugin_config, driven by script.
    std::int32_t Configure(const Script& script);

    std::string OutFile(const std::string& name = "out.txt") const { return dir.File(name); }
    std::string Output(const std::string& name = "out.txt") const { return Visible(ReadBytes(OutFile(name))); }
    bool OutputExists(const std::string& name = "out.txt") const { return Exists(OutFile(name)); }

    // The settings file of this test, written or read as bytes.
    void StoreSettings(const std::string& lines);
    std::string SettingsText() const;
    // A key's value as stored in section Settings, or nothing.
    std::optional<std::string> Stored(const std::string& key) const;

    static PluginModule& M() { return *module_; }
    TempDir dir;

private:
    static PluginModule* module_;
};

// The message box that ReadBackIntField shows.
void ExpectValidationMessage(Driver& d, HWND box, HWND dialog, const std::string& text);
constexpr char kIntegerMessage[] = "Please enter an integer.";
constexpr char kRangeMessage[] = "Please enter an integer between 0 and 300.";

// After a failed read-back: answers the message box (once, or twice where
// the handler reads the field back twice), then expects the dialog open
// with the focus in the failing field and its whole text selected.
// A field that was disabled when its message came cannot take the focus.
enum class FocusCheck { OnField, None };
void AnswerValidation(Driver& d, HWND dialog, int field, const std::string& text,
                      FocusCheck focus = FocusCheck::OnField);

// One row of a dialog's layout table.
struct ControlLayout {
    int id;            // 0: a control without id, found by its text (an icon by its kind)
    const char* cls;   // "Static", "Edit", "Button"
    LONG kind;         // the low four style bits: SS_* or BS_*; -1 for an edit
    bool tabStop;
    const char* text;  // nullptr: not checked
    Box units;         // position and size in dialog units
};

// Checks the dialog's client size, its font ("MS Sans Serif", 8 points)
// and every control's class, kind, tab stop, text, position and size.
void ExpectLayout(Driver& d, HWND dialog, const Box& size, const ControlLayout* layouts, size_t count);

}  // namespace tidewick::test::ui
