// What the module's dialogs show that a host answering them must know: the
// captions it finds them by, the title of their message boxes, and the words
// a person types on the console forms. The resource script takes the texts
// it shares as macros; C++ takes the constants.
#pragma once

#define TIDEWICK_ABOUT_CAPTION "About Tidewick"
#define TIDEWICK_DONATION_SENTENCE \
    "If you find this program useful and want to make donations please follow the link bellow:"

#ifndef RC_INVOKED

#include <cstdint>

#include "interface/catalogue.h"
#include "interface/settings_keys.h"

namespace tidewick {

// The module's application name: the title of every message box it shows.
constexpr char kApplicationName[] = "tidewick.dll";

constexpr char kOnTheFlyCaption[] = "Paragraph Formatting (Settings on the Fly)";
constexpr char kConfigureCaption[] = "Reformatting Options";
constexpr char kAboutCaption[] = TIDEWICK_ABOUT_CAPTION;
constexpr char kDonationSentence[] = TIDEWICK_DONATION_SENTENCE;

struct NumberPromptText {
    const char* Caption;
    const char* Label;
    const char* Key;  // in section "Settings"; absent means 0
};

inline constexpr NumberPromptText kNumberPrompts[] = {
    {"Add Indents", "Number of spaces to indent each line:", kAddIndentsKey},
    {"Remove Indents", "Number of spaces to remove from each line:", kRemoveIndentsKey},
    {"Number Lines", "Start numbering from:", kNumberLinesKey},
    {"Tabs to Spaces (All)", "Number of Spaces in 1 Tab:", kTabWidthKey},
    {"Spaces to Tabs (All)", "Number of Spaces in 1 Tab:", kTabWidthKey},
};

// The caption, label and settings key of a prompt; both tab-width prompts
// share "Spaces1Tab". A mode outside the table gets the first row.
//   PromptText(NumberPromptMode::NumberLines).Caption == "Number Lines"
constexpr const NumberPromptText& PromptText(NumberPromptMode mode) {
    const auto index = static_cast<std::int32_t>(mode) - 1;
    return kNumberPrompts[index >= 0 && index < 5 ? index : 0];
}

// The words of the console forms. The number prompt takes a number (typed,
// then OK), an empty line (OK), or:
constexpr char kWordOk[] = "ok";
constexpr char kWordCancel[] = "cancel";
// The options form takes "left N", "right N", "hanging N" (a margin field),
// "hanging on|off" (the check box), "align left|center|right", and the
// buttons "reformat", "save", "close", "about", "help".
constexpr char kWordLeftMargin[] = "left";
constexpr char kWordRightMargin[] = "right";
constexpr char kWordHanging[] = "hanging";
constexpr char kWordOn[] = "on";
constexpr char kWordOff[] = "off";
constexpr char kWordAlign[] = "align";
constexpr char kWordReformat[] = "reformat";
constexpr char kWordSave[] = "save";
constexpr char kWordClose[] = "close";
constexpr char kWordAbout[] = "about";
constexpr char kWordHelp[] = "help";

// The alignments as "align" takes them.
constexpr char kWordAlignLeft[] = "left";
constexpr char kWordAlignCenter[] = "center";
constexpr char kWordAlignRight[] = "right";

// An alignment's word.
//   AlignWord(AlignType::Center) == "center"
constexpr const char* AlignWord(AlignType align) {
    switch (align) {
        case AlignType::Left: return kWordAlignLeft;
        case AlignType::Center: return kWordAlignCenter;
        case AlignType::Right: return kWordAlignRight;
    }
    return kWordAlignLeft;
}

}  // namespace tidewick

#endif  // RC_INVOKED
