// The Reformatting Options dialog's behaviour, apart from any window: what
// opening, each button, check box and radio button, and a close request do
// to the dialog's struct, its controls and the settings file.
//
// After every step exactly one alignment button is checked, the hanging
// indent check box is enabled exactly when Left is checked, and its field
// exactly when both are checked.
#pragma once

#include <functional>

#include "interface/dialog_text.h"
#include "interface/settings_keys.h"
#include "ui/dialog_window.h"
#include "ui/dialogs.h"

namespace tidewick {

class OptionsForm {
public:
    // dialog.SettingsPath and dialog.OnTheFly are set by the caller;
    // showAbout runs the About dialog modally over this one.
    OptionsForm(OptionsDialog& dialog, DialogWindow& window, std::function<void()> showAbout)
        : dialog_(dialog), window_(window), showAbout_(std::move(showAbout)) {}

    // The caption for the mode, the stored settings in the controls, the
    // focus on the left margin.
    void Open();
    // A press of the button, check box or radio button with this id; other
    // ids are ignored, and so is Reformat in configure mode, where it is
    // disabled.
    void Command(int control);
    // The window system's close request: the fields are read back (a bad one
    // is reported), then the dialog ends as Close whatever they held.
    void CloseRequest();

private:
    bool ReadBackFields();
    void ToggleHangingIndent();
    void ChooseAlignment(int button);
    void Reformat();
    void Save();
    void Close();
    AlignType CheckedAlignment() const;

    OptionsDialog& dialog_;
    DialogWindow& window_;
    std::function<void()> showAbout_;
};

}  // namespace tidewick
