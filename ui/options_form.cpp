#include "ui/options_form.h"

#include "interface/resource_ids.h"
#include "settings/settings.h"
#include "ui/read_back.h"

namespace tidewick {

namespace {

constexpr int kAlignButtons[] = {IDC_ALIGN_LEFT, IDC_ALIGN_CENTER, IDC_ALIGN_RIGHT};

}  // namespace

void OptionsForm::Open() {
    const std::string& path = dialog_.SettingsPath;
    if (dialog_.OnTheFly == 1) {
        window_.SetCaption(kOnTheFlyCaption);
    } else {
        window_.SetCaption(kConfigureCaption);
        window_.SetEnabled(IDC_REFORMAT, false);
    }

    dialog_.AlignType = ReadIntSetting(kSettingsSection, kAlignTypeKey, AlignTypeValue(kDialogAlignType), path);
    const AlignType shown = AlignTypeOf(dialog_.AlignType);
    const int aligned = shown == AlignType::Right    ? IDC_ALIGN_RIGHT
                        : shown == AlignType::Center ? IDC_ALIGN_CENTER
                                                     : IDC_ALIGN_LEFT;
    for (int button : kAlignButtons) window_.SetChecked(button, button == aligned);
    const bool left = aligned == IDC_ALIGN_LEFT;

    dialog_.HI = ReadIntSetting(kSettingsSection, kHangingOnKey, 0, path);
    window_.SetChecked(IDC_HANGING_ON, dialog_.HI == 1);
    window_.SetEnabled(IDC_HANGING_ON, left);
    window_.SetEnabled(IDC_HANGING_INDENT, left && dialog_.HI == 1);

    dialog_.RightMargin = ReadIntSetting(kSettingsSection, kRightMarginKey, dialog_.RightMarginDefault, path);
    window_.SetText(IDC_RIGHT_MARGIN, FieldText(dialog_.RightMargin));
    dialog_.LeftMargin = ReadIntSetting(kSettingsSection, kLeftMarginKey, 0, path);
    window_.SetText(IDC_LEFT_MARGIN, FieldText(dialog_.LeftMargin));
    dialog_.HangingIndent = ReadIntSetting(kSettingsSection, kHangingIndentKey, 0, path);
    window_.SetText(IDC_HANGING_INDENT, FieldText(dialog_.HangingIndent));

    window_.FocusAndSelectAll(IDC_LEFT_MARGIN);
}

void OptionsForm::Command(int control) {
    switch (control) {
        case IDC_HANGING_ON: ToggleHangingIndent(); break;
        case IDC_ALIGN_LEFT:
        case IDC_ALIGN_CENTER:
        case IDC_ALIGN_RIGHT: ChooseAlignment(control); break;
        case IDC_REFORMAT:
            if (dialog_.OnTheFly == 1) Reformat();
            break;
        case IDC_SAVE: Save(); break;
        case IDC_CLOSE: Close(); break;
        case IDC_ABOUT:
            if (showAbout_) showAbout_();
            break;
        default: break;
    }
}

void OptionsForm::CloseRequest() {
    ReadBackFields();
    dialog_.ReformatChosen = 0;
    window_.End();
}

// The three fields in their fixed order; the first failure stops it, so the
// fields after it keep their previous values. The hanging indent field is
// checked even while it is disabled.
bool OptionsForm::ReadBackFields() {
    return ReadBackIntField(window_, IDC_HANGING_INDENT, dialog_.HangingIndent, kFieldMin, kFieldMax) &&
           ReadBackIntField(window_, IDC_LEFT_MARGIN, dialog_.LeftMargin, kFieldMin, kFieldMax) &&
           ReadBackIntField(window_, IDC_RIGHT_MARGIN, dialog_.RightMargin, kFieldMin, kFieldMax);
}

void OptionsForm::ToggleHangingIndent() {
    ReadBackFields();
    const bool on = !window_.IsChecked(IDC_HANGING_ON);
    window_.SetChecked(IDC_HANGING_ON, on);
    window_.SetEnabled(IDC_HANGING_INDENT, on);
}

void OptionsForm::ChooseAlignment(int button) {
    ReadBackFields();
    if (window_.IsChecked(button)) return;
    for (int other : kAlignButtons) window_.SetChecked(other, other == button);
    const bool left = button == IDC_ALIGN_LEFT;
    // Leaving Left keeps the check box's mark, so coming back restores it.
    window_.SetEnabled(IDC_HANGING_ON, left);
    window_.SetEnabled(IDC_HANGING_INDENT, left && window_.IsChecked(IDC_HANGING_ON));
}

AlignType OptionsForm::CheckedAlignment() const {
    if (window_.IsChecked(IDC_ALIGN_RIGHT)) return AlignType::Right;
    if (window_.IsChecked(IDC_ALIGN_CENTER)) return AlignType::Center;
    return AlignType::Left;
}

// The fields cannot change between the read-back and the closing step, so
// the first result serves both and a bad field is reported once.
void OptionsForm::Reformat() {
    const bool valid = ReadBackFields();
    dialog_.AlignType = AlignTypeValue(CheckedAlignment());
    dialog_.HI = window_.IsChecked(IDC_HANGING_ON) ? 1 : 0;
    dialog_.ReformatChosen = 1;
    if (valid) window_.End();
}

// Writes all five keys, in the order the opening reads them, whatever the
// read-back found: a field that failed keeps the value it had. One save for
// the five, so that it waits for the lock against other saves only once.
void OptionsForm::Save() {
    ReadBackFields();
    dialog_.AlignType = AlignTypeValue(CheckedAlignment());
    dialog_.HI = window_.IsChecked(IDC_HANGING_ON) ? 1 : 0;
    const std::string warning = WriteIntSettings(kSettingsSection,
                                                 {{kAlignTypeKey, dialog_.AlignType},
                                                  {kHangingOnKey, dialog_.HI},
                                                  {kRightMarginKey, dialog_.RightMargin},
                                                  {kLeftMarginKey, dialog_.LeftMargin},
                                                  {kHangingIndentKey, dialog_.HangingIndent}},
                                                 dialog_.SettingsPath);
    if (!warning.empty()) window_.ShowWarning(warning);
}

void OptionsForm::Close() {
    dialog_.ReformatChosen = 0;
    if (ReadBackFields()) window_.End();
}

}  // namespace tidewick
