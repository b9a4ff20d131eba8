/*
 * Provides the POSIX Dialogs. TerminalDialogs builds a fresh ConsoleDialogs for each run. That
 * console works either over the host's queue in g_answers or over /dev/tty. It uses stderr for
 * messages and an xdg-open found on PATH as its browser. AnswerConsoleForms and DropConsoleAnswers
 * set g_answers, and every later form takes its answers from the front of that queue until a
 * negative count resets it.
 */
#include "ui/dialogs_posix.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "interface/extension.h"
#include "ui/console_ui.h"

// The process environment, handed unchanged to the spawned opener.
extern char** environ;

namespace tidewick {
namespace {

// The answers a host gave, while it gives them; otherwise the terminal asks.
std::optional<std::deque<FormAction>> g_answers;

// The desktop's opener, found on PATH; it starts the user's browser.
class DesktopBrowser : public BrowserLauncher {
public:
    std::optional<std::string> BrowserPath() override {
        const char* path = std::getenv("PATH");
        std::string dirs = path != nullptr ? path : "";
        std::size_t start = 0;
        // Uses <= so that an empty entry after a trailing colon is still tried. An unset or empty
        // PATH gives one empty entry, tried as ".". For example, "/usr/bin::" tries /usr/bin, then
        // ".", then "." again.
        while (start <= dirs.size()) {
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            // An empty PATH entry stands for the current directory.
            const std::string candidate = (end > start ? dirs.substr(start, end - start) : ".") + "/xdg-open";
            struct stat info;
            // Only a regular file that can be executed counts; a directory named xdg-open is
            // skipped.
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return std::nullopt;
    }

    // Started and left to run: the opener is not waited for.
    void Start(const std::string& program, const std::string& parameter) override {
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(parameter.c_str()), nullptr};
        pid_t child;
        // argv[0] is the opener's own path and argv[1] the address; the host's environment is
        // inherited.
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) == 0) {
            // Reaped at once if it has already ended; otherwise init adopts it with the host.
            waitpid(child, nullptr, WNOHANG);
        }
    }
};

class TerminalDialogs : public Dialogs {
public:
    void RunOptions(OptionsDialog& dialog) override {
        WithConsole([&](ConsoleDialogs& console) { console.RunOptions(dialog); });
    }
    void RunNumber(NumberDialog& dialog) override {
        WithConsole([&](ConsoleDialogs& console) { console.RunNumber(dialog); });
    }

private:
    void WithConsole(const std::function<void(ConsoleDialogs&)>& run) {
        DesktopBrowser browser;
        // Host answers take precedence, and no terminal is opened for them.
        if (g_answers) {
            ConsoleDialogs console(*g_answers, stderr, browser);
            run(console);
            return;
        }
        // Reading and writing are opened separately so that a missing output still leaves a
        // working, silent form.
        std::FILE* in = std::fopen("/dev/tty", "r");
        std::FILE* out = std::fopen("/dev/tty", "w");
        // Without a readable terminal the dialog never runs, and its struct keeps what the caller
        // set.
        if (in != nullptr) {
            ConsoleDialogs console(in, out, stderr, browser);
            run(console);
        }
        if (in != nullptr) std::fclose(in);
        if (out != nullptr) std::fclose(out);
    }
};

FormActionKind ActionKind(ConsoleAnswerKind kind) {
    switch (kind) {
        case ConsoleAnswerKind::Type: return FormActionKind::TypeInto;
        case ConsoleAnswerKind::Press: return FormActionKind::Press;
        case ConsoleAnswerKind::SetCheck: return FormActionKind::SetCheck;
    }
    // Reached for a value outside the enum, which the form then reports as invalid.
    return FormActionKind::Invalid;
}

}  // namespace

Dialogs& NativeDialogs() {
    static TerminalDialogs dialogs;
    return dialogs;
}

void AnswerConsoleForms(const ConsoleAnswer* answers, std::int32_t count) {
    if (count < 0) {
        // A negative count drops the queue, so the next forms go back to the terminal.
        g_answers.reset();
        return;
    }
    // Replaces any earlier queue even when count is 0. An empty queue makes the next forms end at
    // their close request.
    g_answers.emplace();
    // Null answers with a positive count leave the queue empty.
    for (std::int32_t i = 0; answers != nullptr && i < count; ++i) {
        const ConsoleAnswer& a = answers[i];
        // Null text becomes empty text, and any nonzero Checked means checked.
        g_answers->push_back({ActionKind(a.Kind), a.Control, a.Text != nullptr ? a.Text : "", a.Checked != 0});
    }
}

// An empty queue rather than none, so forms end at once instead of falling back to the terminal.
void DropConsoleAnswers() noexcept { g_answers.emplace(); }

}  // namespace tidewick
