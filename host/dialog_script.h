// The answers of the command line as what a person does with the module's
// dialogs, and the running of a translation while they answer its dialog.
// Each answer is a step on one control of the dialog: the Windows host
// performs it on the real window, the native host hands the steps to the
// module's console forms as data. A value is only ever typed text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/plugin_module.h"
#include "interface/catalogue.h"
#include "interface/extension.h"

namespace tidewick::host {

using StepKind = ConsoleAnswerKind;  // Type, Press, SetCheck

struct DialogStep {
    StepKind Kind;
    int Control;
    std::string Text;
    bool Checked = false;
};

struct DialogScript {
    std::string Caption;             // the dialog's caption once it has opened
    std::vector<DialogStep> Steps;   // in the order a person takes them
};

// The number prompt's answers: the number typed, then OK; or Cancel.
//   --number 4  -> Steps {Type IDC_NUMBER "4", Press IDC_OK}
//   --number '' -> Steps {Type IDC_NUMBER "", Press IDC_OK}: the read-back refuses it
//   --cancel    -> Steps {Press IDC_CANCEL}
DialogScript NumberDialogScript(const std::string& caption, const DialogAnswers& answers);

// The options dialog's answers, in the order a person would click: Left
// first when the hanging indent is to change under another alignment, the
// check box and the fields, the alignment asked for (when it is not the one
// the dialog opened with, shown), Save, and last Reformat (reformat) or Close.
//   --left-margin 4 --align center, reformat
//       -> Steps {Type IDC_LEFT_MARGIN "4", Press IDC_ALIGN_CENTER, Press IDC_REFORMAT}
DialogScript OptionsDialogScript(const std::string& caption, const DialogAnswers& answers, AlignType shown,
                               bool reformat);

// Runs call, an export call that shows one dialog, while script answers it.
// The dialog's validation messages go to standard error as "tidewick: TEXT"
// (the native module's forms) or, with the message box's title,
// "tidewick.dll: TEXT". When the answers are used up and the dialog is still
// open, the window system's close request ends it.
void RunAnswered(PluginModule& module, const DialogScript& script, const std::function<void()>& call);

// True when a dialog can be shown to a person: a terminal for the native
// module's console forms, a display for the Windows dialogs.
bool CanAskInteractively();

}  // namespace tidewick::host
