// The dialogs as line-oriented forms on a text console, for builds without
// a window system. They drive the same logic as the Win32 dialogs, read the
// lines of form_commands.h, and end as the window system's close request
// when the input ends; a last line without its line end is not an answer.
// A host answers them instead with actions given as data, never parsed.
#pragma once

#include <cstdio>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/about.h"
#include "ui/dialogs.h"
#include "ui/form_commands.h"

namespace tidewick {

// What the console's messages begin with: the command a user typed, where
// the Windows dialogs title theirs with the module's file name.
//   "tidewick: Please enter an integer between 0 and 300."
inline constexpr char kConsoleName[] = "tidewick";

class ConsoleDialogs : public Dialogs {
public:
    // Answers come from in. The form is drawn on out; with out null it is
    // silent, and the validation messages go to messages alone.
    ConsoleDialogs(std::FILE* in, std::FILE* out, std::FILE* messages, BrowserLauncher& browser)
        : in_(in), out_(out), messages_(messages), browser_(browser) {}
    // Answers are the actions in answers, taken from its front; the form is
    // silent. When they are used up the form ends at the close request.
    ConsoleDialogs(std::deque<FormAction>& answers, std::FILE* messages, BrowserLauncher& browser)
        : in_(nullptr), out_(nullptr), messages_(messages), browser_(browser), given_(&answers) {}

    void RunOptions(OptionsDialog& dialog) override;
    void RunNumber(NumberDialog& dialog) override;

private:
    void RunAbout();
    // What the next answer does: the next given action, or a line read and
    // parsed; nothing at the end of the answers.
    std::optional<std::vector<FormAction>> Next(std::vector<FormAction> (*parse)(std::string_view));

    std::FILE* in_;
    std::FILE* out_;
    std::FILE* messages_;
    BrowserLauncher& browser_;
    std::deque<FormAction>* given_ = nullptr;
};

}  // namespace tidewick
