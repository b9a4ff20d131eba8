// What the dialog logic needs of a window: its controls by id, its caption,
// the module's message box and the end of the modal run. The Win32 dialogs
// implement it over a real window; tests and other front ends over their own.
#pragma once

#include <string>

namespace tidewick {

class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    virtual void SetCaption(const std::string& text) = 0;
    virtual std::string Text(int control) const = 0;
    virtual void SetText(int control, const std::string& text) = 0;
    virtual bool IsChecked(int control) const = 0;
    virtual void SetChecked(int control, bool checked) = 0;
    virtual void SetEnabled(int control, bool enabled) = 0;
    // Keyboard focus to the control, with its whole text selected.
    virtual void FocusAndSelectAll(int control) = 0;
    // The module's message box (its application name as the title, an
    // exclamation icon, one OK button), modal; returns when dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // A warning that stops nothing, such as a save that went ahead without
    // its lock: the console forms print it to their messages; the Windows
    // profile functions give none, so the Win32 dialogs never show one.
    virtual void ShowWarning(const std::string& text) = 0;
    // Ends the modal run; the outcome is already in the dialog's struct.
    virtual void End() = 0;
};

}  // namespace tidewick
