// The dialogs as line-oriented forms on a text console, for builds without
// a window system. They drive the same logic as the Win32 dialogs, read the
// lines of form_commands.h, and end as the window system's close request
// when the input ends.
#pragma once

#include <cstdio>

#include "ui/about.h"
#include "ui/dialogs.h"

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

    void RunOptions(OptionsDialog& dialog) override;
    void RunNumber(NumberDialog& dialog) override;

private:
    void RunAbout();

    std::FILE* in_;
    std::FILE* out_;
    std::FILE* messages_;
    BrowserLauncher& browser_;
};

}  // namespace tidewick
