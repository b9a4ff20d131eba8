#include "host/dialog_script.h"

namespace tidewick::host {

namespace {

const char* AlignWord(std::int32_t align) {
    switch (align) {
        case 2: return "right";
        case 3: return "center";
        default: return "left";
    }
}

// As the dialog shows a stored alignment: anything unknown is Left.
std::int32_t ShownAlign(std::int32_t stored) { return stored == 2 || stored == 3 ? stored : 1; }

}  // namespace

std::vector<std::string> NumberPromptLines(const DialogAnswers& answers) {
    if (answers.Cancel) return {"cancel"};
    if (answers.Number) return {*answers.Number};
    return {};
}

std::vector<std::string> OptionsFormLines(const DialogAnswers& answers, std::int32_t storedAlign, bool reformat) {
    std::vector<std::string> lines;
    std::int32_t align = ShownAlign(storedAlign);
    // The check box and its field answer only under Left alignment.
    if ((answers.HangingIndent || answers.NoHangingIndent) && align != 1) {
        lines.push_back("align left");
        align = 1;
    }
    if (answers.HangingIndent) {
        lines.push_back("hanging on");
        lines.push_back("hanging " + *answers.HangingIndent);
    }
    if (answers.NoHangingIndent) lines.push_back("hanging off");
    if (answers.LeftMargin) lines.push_back("left " + *answers.LeftMargin);
    if (answers.RightMargin) lines.push_back("right " + *answers.RightMargin);
    const std::int32_t wanted = answers.AlignType.value_or(ShownAlign(storedAlign));
    if (wanted != align) lines.push_back(std::string("align ") + AlignWord(wanted));
    if (answers.Save) lines.push_back("save");
    lines.push_back(reformat && !answers.Cancel ? "reformat" : "close");
    return lines;
}

}  // namespace tidewick::host
