// Natively the module's dialogs are console forms: the answers reach them
// as data through the module's extra entry point, never as typed lines, so
// that a value cannot be read as one of the forms' commands.
#include <fcntl.h>
#include <unistd.h>

#include "host/dialog_script.h"

namespace tidewick::host {

void RunAnswered(PluginModule& module, const DialogScript& script, const std::function<void()>& call) {
    if (module.ConsoleAnswer == nullptr) {
        call();  // unanswered: the dialog asks on the terminal, or ends cancelled without one
        return;
    }
    std::vector<ConsoleAnswer> answers;
    for (const DialogStep& step : script.Steps)
        answers.push_back({step.Kind, step.Control, step.Checked ? 1 : 0,
                           step.Kind == StepKind::Type ? step.Text.c_str() : nullptr});
    module.ConsoleAnswer(answers.data(), static_cast<std::int32_t>(answers.size()));
    call();
    module.ConsoleAnswer(nullptr, -1);
}

bool CanAskInteractively() {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0) return false;
    close(tty);
    return true;
}

}  // namespace tidewick::host
