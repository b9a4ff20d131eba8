/*
 * Turns console lines into FormActions. NumberPromptActions maps a line to OK, to Cancel, or to
 * typing followed by OK. OptionsFormAction splits a trimmed line into a verb and the rest. It
 * matches them against the button words, then align, the hanging switch, and the field words. The
 * file also supplies the refusal texts for disabled controls and the help listing that the console
 * forms print.
 */
#include "ui/form_commands.h"

#include "interface/dialog_text.h"
#include "interface/resource_ids.h"

namespace tidewick {

namespace {

// Trims spaces, tabs and CR from both ends, so "  save \r" gives "save"; an all-blank line gives
// an empty view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

struct Word {
    const char* Name;
    FormActionKind Kind;
    int Control;
};

// Button words match only with nothing after them; "?" is the same as help, whose control 0 is
// never used.
const Word kButtons[] = {
    {kWordReformat, FormActionKind::Press, IDC_REFORMAT}, {kWordSave, FormActionKind::Press, IDC_SAVE},
    {kWordClose, FormActionKind::Press, IDC_CLOSE},       {kWordAbout, FormActionKind::Press, IDC_ABOUT},
    {kWordHelp, FormActionKind::Help, 0},                 {"?", FormActionKind::Help, 0},
};

const Word kAlignments[] = {
    {AlignWord(AlignType::Left), FormActionKind::Press, IDC_ALIGN_LEFT},
    {AlignWord(AlignType::Center), FormActionKind::Press, IDC_ALIGN_CENTER},
    {AlignWord(AlignType::Right), FormActionKind::Press, IDC_ALIGN_RIGHT},
};

const Word kFields[] = {
    {kWordLeftMargin, FormActionKind::TypeInto, IDC_LEFT_MARGIN},
    {kWordRightMargin, FormActionKind::TypeInto, IDC_RIGHT_MARGIN},
    {kWordHanging, FormActionKind::TypeInto, IDC_HANGING_INDENT},
};

FormAction Invalid(std::string text) { return {FormActionKind::Invalid, 0, std::move(text), false}; }

}  // namespace

std::vector<FormAction> NumberPromptActions(std::string_view line) {
    const std::string_view answer = Trim(line);
    // Compared after trimming, so " cancel " cancels.
    if (answer == kWordCancel) return {{FormActionKind::Press, IDC_CANCEL, "", false}};
    // An empty line is OK and leaves the field's current text in place.
    if (answer.empty() || answer == kWordOk) return {{FormActionKind::Press, IDC_OK, "", false}};
    // Typed as it stands: the prompt's own read-back judges it.
    return {{FormActionKind::TypeInto, IDC_NUMBER, std::string(line), false},
            {FormActionKind::Press, IDC_OK, "", false}};
}

FormAction OptionsFormAction(std::string_view line) {
    const std::string_view command = Trim(line);
    // The verb ends at the first space or tab: "left   12" gives verb "left" and rest "12".
    const auto space = command.find_first_of(" \t");
    const std::string_view verb = command.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(command.substr(space));

    // "save now" skips the buttons and falls through to the unknown-command message.
    if (rest.empty()) {
        for (const Word& w : kButtons)
            if (verb == w.Name) return {w.Kind, w.Control, "", false};
    }
    if (verb == kWordAlign) {
        for (const Word& w : kAlignments)
            if (rest == w.Name) return {w.Kind, w.Control, "", false};
        // Anything else after align, including nothing, is refused.
        return Invalid("align takes left, center or right");
    }
    // Only on and off make hanging the check box. Any other rest, such as "hanging 4", falls
    // through to the fields and types 4.
    if (verb == kWordHanging && (rest == kWordOn || rest == kWordOff))
        return {FormActionKind::SetCheck, IDC_HANGING_ON, "", rest == kWordOn};
    for (const Word& w : kFields) {
        if (verb != w.Name) continue;
        // A field word with no value is refused rather than typing empty text.
        if (rest.empty()) return Invalid(std::string(verb) + " takes a number");
        // The value is passed on unchecked, and the form's own validation judges it.
        return {w.Kind, w.Control, std::string(rest), false};
    }
    // The message quotes the whole trimmed line.
    return Invalid("unknown command \"" + std::string(command) + "\"; type help");
}

std::string DisabledControlMessage(int control) {
    switch (control) {
        case IDC_REFORMAT: return "Reformat is not available here.\n";
        case IDC_HANGING_ON: return "Hanging Indent can be switched only with Left alignment.\n";
        case IDC_HANGING_INDENT: return "The hanging indent field is off: use hanging on (with align left) first.\n";
        // Used for any other control.
        default: return "That control is not available.\n";
    }
}

const char* OptionsFormHelp() {
    return "  left N, right N, hanging N   set a margin field\n"
           "  hanging on|off               the hanging indent check box\n"
           "  align left|center|right      the alignment\n"
           "  reformat, save, close, about the buttons\n";
}

}  // namespace tidewick
