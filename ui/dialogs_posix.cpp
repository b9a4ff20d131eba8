#include "ui/dialogs_posix.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "ui/console_ui.h"

extern char** environ;

namespace tidewick {
namespace {

int g_answers = -1;
int g_form = -1;

// The desktop's opener, found on PATH; it starts the user's browser.
class DesktopBrowser : public BrowserLauncher {
public:
    std::optional<std::string> BrowserPath() override {
        const char* path = std::getenv("PATH");
        std::string dirs = path != nullptr ? path : "";
        std::size_t start = 0;
        while (start <= dirs.size()) {
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::string candidate = (end > start ? dirs.substr(start, end - start) : ".") + "/xdg-open";
            struct stat info;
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
        std::FILE* in = nullptr;
        std::FILE* out = nullptr;
        if (g_answers >= 0) {
            in = Reopen(g_answers, "r");
            if (g_form >= 0) out = Reopen(g_form, "w");
        } else {
            in = std::fopen("/dev/tty", "r");
            out = std::fopen("/dev/tty", "w");
        }
        if (in != nullptr) {
            DesktopBrowser browser;
            ConsoleDialogs console(in, out, stderr, browser);
            run(console);
        }
        if (in != nullptr) std::fclose(in);
        if (out != nullptr) std::fclose(out);
    }

    static std::FILE* Reopen(int fd, const char* mode) {
        const int copy = dup(fd);
        if (copy < 0) return nullptr;
        std::FILE* file = fdopen(copy, mode);
        if (file == nullptr) close(copy);
        return file;
    }
};

}  // namespace

Dialogs& NativeDialogs() {
    static TerminalDialogs dialogs;
    return dialogs;
}

}  // namespace tidewick

extern "C" __attribute__((visibility("default"))) void tidewick_console_attach(int in, int out) {
    tidewick::g_answers = in;
    tidewick::g_form = in >= 0 ? out : -1;
}
