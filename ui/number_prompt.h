// The number prompt's behaviour, apart from any window: what opening, OK,
// Cancel and a close request do to the dialog's struct, its controls and
// the settings file.
#pragma once

#include "interface/dialog_text.h"
#include "ui/dialog_window.h"
#include "ui/dialogs.h"

namespace tidewick {

class NumberPrompt {
public:
    // dialog.Mode and dialog.SettingsPath are set by the caller.
    NumberPrompt(NumberDialog& dialog, DialogWindow& window) : dialog_(dialog), window_(window) {}

    // Caption and label from the mode, the remembered number in the field,
    // focused and selected.
    void Open();
    // Reads the field back, writes the number (even one that failed the
    // check) and ends only when the field was valid.
    void Ok();
    // Writes nothing; ends only when the field reads back valid.
    void Cancel();
    // A press of OK or Cancel by id; other ids are ignored.
    void Command(int control);
    // The window system's close request: cancelled at once, nothing read.
    void CloseRequest();

private:
    bool ReadBackField();

    NumberDialog& dialog_;
    DialogWindow& window_;
};

}  // namespace tidewick
