// The typed form of the dialogs: one line of text says what a person does
// with a dialog's controls. The console dialogs read these lines from the
// terminal; the actions they stand for are the same steps a host gives as
// data, so a script and a person take the same path through the dialogs'
// own logic.
//
// Number prompt, one line per answer:
//   "4"        types 4 into the field and presses OK
//   ""         presses OK with the field as it stands
//   "cancel"   presses Cancel        "ok"  presses OK
// Options form:
//   "left 4", "right 70", "hanging 5"   type into a margin field
//   "hanging on", "hanging off"         click the check box if its state differs
//   "align left|center|right"           click an alignment button
//   "reformat", "save", "close", "about", "help"
// The end of the input is the window system's close request; a last line
// without its line end is not an answer. A host's values never pass through
// these words: it gives the forms their actions as data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tidewick {

enum class FormActionKind {
    TypeInto,  // replace Control's text with Text
    Press,     // click Control
    SetCheck,  // click Control unless its check mark already equals Checked
    Help,      // show the commands
    Invalid,   // Text says what is wrong
};

struct FormAction {
    FormActionKind Kind;
    int Control = 0;
    std::string Text;
    bool Checked = false;
};

// What one line does to the number prompt: typing and OK, or a button.
std::vector<FormAction> NumberPromptActions(std::string_view line);

// What one command does to the options form.
//   OptionsFormAction("left 4")      == {TypeInto, IDC_LEFT_MARGIN, "4"}
//   OptionsFormAction("align right") == {Press, IDC_ALIGN_RIGHT}
//   OptionsFormAction("hanging off") == {SetCheck, IDC_HANGING_ON, "", false}
FormAction OptionsFormAction(std::string_view line);

// What a person is told who tries a disabled control, one line with its LF.
std::string DisabledControlMessage(int control);

// The command summary the options form prints for "help".
const char* OptionsFormHelp();

}  // namespace tidewick
