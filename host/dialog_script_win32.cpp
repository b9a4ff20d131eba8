// On Windows the module's dialogs are real windows on the thread that calls
// the export. The window automation answers them from a second thread as a
// person would: it types into fields, presses buttons, reads the validation
// message boxes and presses their OK. It waits on window state, never on
// fixed delays.
#include <windows.h>

#include <cstdio>
#include <string>

#include "automation/automation.h"
#include "host/dialog_script.h"
#include "interface/dialog_text.h"

namespace tidewick::host {
namespace {

using automation::Driver;

void Say(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// Lets what the last action started run, reporting each message box it
// raised and answering it with OK.
void Settle(Driver& d, HWND dialog) {
    d.Settle(dialog);
    while (HWND box = d.FindMessageBoxNow()) {
        Say(std::string(kApplicationName) + ": " + d.ReadMessageBox(box).Text + "\n");
        d.AnswerMessageBox(box);
        d.Settle(dialog);
    }
}

void Perform(Driver& d, HWND dialog, const DialogStep& step) {
    const HWND control = GetDlgItem(dialog, step.Control);
    if (control == nullptr || !IsWindowEnabled(control)) {
        Say("tidewick: the dialog's control " + std::to_string(step.Control) + " is not available\n");
        return;
    }
    switch (step.Kind) {
        case StepKind::Type: d.SetText(dialog, step.Control, step.Text); return;
        case StepKind::SetCheck:
            if (d.IsChecked(dialog, step.Control) == step.Checked) return;
            break;
        case StepKind::Press: break;
    }
    d.Click(control);
    Settle(d, dialog);
}

void Answer(Driver& d, const DialogScript& script) {
    const HWND dialog = d.WaitForShown(script.Caption);
    if (dialog == nullptr) return;  // the call ended without it: no display, say
    for (const DialogStep& step : script.Steps) {
        if (!IsWindow(dialog)) return;
        Perform(d, dialog, step);
    }
    // Answers used up with the dialog still open: the window system's close request.
    while (IsWindow(dialog)) {
        d.PressCloseBox(dialog);
        Settle(d, dialog);
    }
}

}  // namespace

void RunAnswered(PluginModule&, const DialogScript& script, const std::function<void()>& call) {
    automation::DriveReport report;
    automation::RunDriven(
        [&] {
            call();
            return 0;
        },
        [&](Driver& d) { Answer(d, script); }, kApplicationName, report);
    if (!report.ScriptError.empty()) Say("tidewick: cannot answer \"" + script.Caption + "\": " + report.ScriptError + "\n");
}

bool CanAskInteractively() {
    // Without a display no window can be made; the module's dialog would end
    // as cancelled.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr) return false;
    DestroyWindow(probe);
    return true;
}

}  // namespace tidewick::host
