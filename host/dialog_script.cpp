/*
 * Turns the command line's dialog answers into ordered steps on dialog controls. For the number
 * prompt that is the typed value and OK, or Cancel; for the options dialog it is the hanging
 * indent, the margins, the alignment, Save and a closing press. Each small helper appends one
 * step.
 */
#include "host/dialog_script.h"

#include "interface/resource_ids.h"

namespace tidewick::host {
namespace {

void Press(DialogScript& script, int control) { script.Steps.push_back({StepKind::Press, control, "", false}); }

void Type(DialogScript& script, int control, const std::string& value) {
    script.Steps.push_back({StepKind::Type, control, value, false});
}

void SetHanging(DialogScript& script, bool on) { script.Steps.push_back({StepKind::SetCheck, IDC_HANGING_ON, "", on}); }

// Left, and any value the switch does not name, gives IDC_ALIGN_LEFT.
int AlignButton(AlignType align) {
    switch (align) {
        case AlignType::Right: return IDC_ALIGN_RIGHT;
        case AlignType::Center: return IDC_ALIGN_CENTER;
        case AlignType::Left: break;
    }
    return IDC_ALIGN_LEFT;
}

void Align(DialogScript& script, AlignType align) { Press(script, AlignButton(align)); }

}  // namespace

DialogScript NumberDialogScript(const std::string& caption, const DialogAnswers& answers) {
    DialogScript script{caption, {}};
    // Cancel wins over a given number; with neither, the script has no steps.
    if (answers.Cancel) {
        Press(script, IDC_CANCEL);
    } else if (answers.Number) {
        Type(script, IDC_NUMBER, *answers.Number);
        Press(script, IDC_OK);
    }
    return script;
}

DialogScript OptionsDialogScript(const std::string& caption, const DialogAnswers& answers, AlignType shown,
                               bool reformat) {
    DialogScript script{caption, {}};
    // Tracks what the dialog shows after earlier steps, so alignment is pressed only on a change:
    // shown Center with --hanging-indent 4 --align center presses Left, then Center again.
    AlignType align = shown;
    // The check box and its field answer only under Left alignment.
    if ((answers.HangingIndent || answers.NoHangingIndent) && align != AlignType::Left) {
        Align(script, AlignType::Left);
        align = AlignType::Left;
    }
    if (answers.HangingIndent) {
        SetHanging(script, true);
        Type(script, IDC_HANGING_INDENT, *answers.HangingIndent);
    }
    if (answers.NoHangingIndent) SetHanging(script, false);
    if (answers.LeftMargin) Type(script, IDC_LEFT_MARGIN, *answers.LeftMargin);
    if (answers.RightMargin) Type(script, IDC_RIGHT_MARGIN, *answers.RightMargin);
    const AlignType wanted = answers.Align.value_or(shown);
    if (wanted != align) Align(script, wanted);
    if (answers.Save) Press(script, IDC_SAVE);
    // --cancel turns Reformat into Close.
    Press(script, reformat && !answers.Cancel ? IDC_REFORMAT : IDC_CLOSE);
    return script;
}

}  // namespace tidewick::host
