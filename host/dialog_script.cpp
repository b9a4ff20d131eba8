#include "host/dialog_script.h"

#include "interface/dialog_text.h"
#include "interface/resource_ids.h"

namespace tidewick::host {
namespace {

void Add(DialogScript& script, DialogStep step, std::string line) {
    script.Steps.push_back(std::move(step));
    script.Lines.push_back(std::move(line));
}

void Press(DialogScript& script, int control, const char* word) {
    Add(script, {StepKind::Press, control, "", false}, word);
}

void Type(DialogScript& script, int control, const char* word, const std::string& value) {
    Add(script, {StepKind::Type, control, value, false}, std::string(word) + " " + value);
}

void SetHanging(DialogScript& script, bool on) {
    Add(script, {StepKind::SetCheck, IDC_HANGING_ON, "", on},
        std::string(kWordHanging) + " " + (on ? kWordOn : kWordOff));
}

int AlignButton(AlignType align) {
    switch (align) {
        case AlignType::Right: return IDC_ALIGN_RIGHT;
        case AlignType::Center: return IDC_ALIGN_CENTER;
        case AlignType::Left: break;
    }
    return IDC_ALIGN_LEFT;
}

void Align(DialogScript& script, AlignType align) {
    Add(script, {StepKind::Press, AlignButton(align), "", false}, std::string(kWordAlign) + " " + AlignWord(align));
}

}  // namespace

DialogScript NumberDialogScript(const std::string& caption, const DialogAnswers& answers) {
    DialogScript script{caption, {}, {}};
    if (answers.Cancel) {
        Press(script, IDC_CANCEL, kWordCancel);
    } else if (answers.Number) {
        // One typed line is both: the console form presses OK on its own.
        script.Steps = {{StepKind::Type, IDC_NUMBER, *answers.Number, false}, {StepKind::Press, IDC_OK, "", false}};
        script.Lines = {*answers.Number};
    }
    return script;
}

DialogScript OptionsDialogScript(const std::string& caption, const DialogAnswers& answers, AlignType shown,
                               bool reformat) {
    DialogScript script{caption, {}, {}};
    AlignType align = shown;
    // The check box and its field answer only under Left alignment.
    if ((answers.HangingIndent || answers.NoHangingIndent) && align != AlignType::Left) {
        Align(script, AlignType::Left);
        align = AlignType::Left;
    }
    if (answers.HangingIndent) {
        SetHanging(script, true);
        Type(script, IDC_HANGING_INDENT, kWordHanging, *answers.HangingIndent);
    }
    if (answers.NoHangingIndent) SetHanging(script, false);
    if (answers.LeftMargin) Type(script, IDC_LEFT_MARGIN, kWordLeftMargin, *answers.LeftMargin);
    if (answers.RightMargin) Type(script, IDC_RIGHT_MARGIN, kWordRightMargin, *answers.RightMargin);
    const AlignType wanted = answers.Align.value_or(shown);
    if (wanted != align) Align(script, wanted);
    if (answers.Save) Press(script, IDC_SAVE, kWordSave);
    if (reformat && !answers.Cancel)
        Press(script, IDC_REFORMAT, kWordReformat);
    else
        Press(script, IDC_CLOSE, kWordClose);
    return script;
}

}  // namespace tidewick::host
