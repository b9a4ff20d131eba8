// Natively the module's dialogs are console forms: the typed lines reach
// them through a pipe attached to the module, the way a terminal would carry
// them.
#include <fcntl.h>
#include <unistd.h>

#include "host/dialog_script.h"

namespace tidewick::host {

void RunAnswered(PluginModule& module, const DialogScript& script, const std::function<void()>& call) {
    int pipeEnds[2];
    if (module.ConsoleAttach == nullptr || pipe(pipeEnds) != 0) {
        call();  // unanswered: the dialog asks on the terminal, or ends cancelled without one
        return;
    }
    // A few short lines: far below what a pipe holds, so the write never waits.
    std::string typed;
    for (const std::string& line : script.Lines) typed += line + "\n";
    // Whatever could not be written is missing from the answers, and the form
    // then ends at the close request that the end of its input means.
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], typed.data(), typed.size());
    close(pipeEnds[1]);
    module.ConsoleAttach(pipeEnds[0], -1);
    call();
    module.ConsoleAttach(-1, -1);
    close(pipeEnds[0]);
}

bool CanAskInteractively() {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0) return false;
    close(tty);
    return true;
}

}  // namespace tidewick::host
