#include "ui/number_prompt.h"

#include "interface/resource_ids.h"
#include "settings/settings.h"
#include "ui/read_back.h"

namespace tidewick {

void NumberPrompt::Open() {
    const NumberPromptText& text = PromptText(dialog_.Mode);
    window_.SetCaption(text.Caption);
    window_.SetText(IDC_NUMBER_LABEL, text.Label);
    dialog_.Value = ReadIntSetting(kSettingsSection, text.Key, 0, dialog_.SettingsPath);
    window_.SetText(IDC_NUMBER, FieldText(dialog_.Value));
    window_.FocusAndSelectAll(IDC_NUMBER);
}

void NumberPrompt::Ok() {
    // The field cannot change between the read-back and the closing step, so
    // the first result serves both and a bad entry is reported once.
    const bool valid = ReadBackField();
    const std::string warning =
        WriteIntSetting(kSettingsSection, PromptText(dialog_.Mode).Key, dialog_.Value, dialog_.SettingsPath);
    if (!warning.empty()) window_.ShowWarning(warning);
    dialog_.Confirmed = 1;
    if (valid) window_.End();
}

void NumberPrompt::Cancel() {
    dialog_.Confirmed = 0;
    if (ReadBackField()) window_.End();
}

void NumberPrompt::Command(int control) {
    if (control == IDC_OK) Ok();
    if (control == IDC_CANCEL) Cancel();
}

void NumberPrompt::CloseRequest() {
    dialog_.Confirmed = 0;
    window_.End();
}

bool NumberPrompt::ReadBackField() {
    return ReadBackIntField(window_, IDC_NUMBER, dialog_.Value, kFieldMin, kFieldMax);
}

}  // namespace tidewick
