// The answers of the command line as the lines a person would type into the
// module's dialogs (the typed form of ui/form_commands.h), and the running of
// a translation while those lines answer its dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/plugin_module.h"

namespace tidewick::host {

struct DialogScript {
    std::string Caption;  // the dialog's caption once it has opened
    bool Options = false; // options form commands; otherwise number prompt answers
    std::vector<std::string> Lines;
};

// The number prompt's answers: the number typed, then OK; or Cancel.
//   --number 4  -> {"4"}        --cancel -> {"cancel"}
std::vector<std::string> NumberPromptLines(const DialogAnswers& answers);

// The options dialog's commands, in the order a person would click: Left
// first when the hanging indent is to change under another alignment, the
// check box and the fields, the alignment asked for (or the one the dialog
// opened with, storedAlign as its settings key holds it), Save, and last
// Reformat (reformat) or Close.
//   --left-margin 4 --align center, reformat -> {"left 4", "align center", "reformat"}
std::vector<std::string> OptionsFormLines(const DialogAnswers& answers, std::int32_t storedAlign, bool reformat);

// Runs call, an export call that shows one dialog, while script answers it
// as typed lines and pressed buttons. The dialog's validation messages go to
// standard error as "tidewick.dll: TEXT". When the lines are used up and the
// dialog is still open, the window system's close request ends it.
void RunAnswered(PluginModule& module, const DialogScript& script, const std::function<void()>& call);

// True when a dialog can be shown to a person: a terminal for the native
// module's console forms, a display for the Windows dialogs.
bool CanAskInteractively();

}  // namespace tidewick::host
