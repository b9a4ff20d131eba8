// tidewick: a command-line stand-in for the mail program. It loads the
// plug-in module, lists its translators and runs one on a file, the way the
// mail program calls it, and adds only what a shell user needs at the
// boundary: Unix line ends, the standard streams, messages that name the
// file and the reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#endif

#include "host/command_line.h"
#include "host/line_ends.h"
#include "host/names.h"
#include "host/plugin_host.h"
#include "host/settings_check.h"
#include "host/streams.h"
#include "host/temp_files.h"
#include "plugin/driver.h"
#include "settings/settings.h"

namespace fs = std::filesystem;
using namespace tidewick;
using namespace tidewick::host;

namespace {

constexpr char kHostVersion[] = "1.1";

void Say(const std::string& message) { std::fprintf(stderr, "tidewick: %s\n", message.c_str()); }

void Warn(const std::string& message) { Say("warning: " + message); }

int UsageError(const std::string& message) {
    Say(message);
    std::fputs("Try 'tidewick --help'.\n", stderr);
    return kExitUsage;
}

// Text for standard output; a failure to write it is the host's I/O error.
int Print(const std::string& text) {
    std::string reason;
    if (WriteWhole("-", text, reason)) return 0;
    Say("standard output: " + reason);
    return kExitHostIo;
}

std::string DefaultConfigDir() {
#ifdef _WIN32
    const char* base = std::getenv("APPDATA");
    return std::string(base != nullptr ? base : ".") + "\\Tidewick";
#else
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/tidewick";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.config/tidewick";
#endif
}

// The module beside this program, as the build leaves it, or where the
// install puts it.
std::string DefaultPluginPath() {
    const std::string beside = ProgramDirectory() + ModuleFileName();
    std::error_code ec;
    if (fs::exists(beside, ec)) return beside;
    return (fs::path(ProgramDirectory()) / TIDEWICK_PLUGIN_RELDIR / ModuleFileName()).lexically_normal().string();
}

TranslatorDialog DialogOf(std::int32_t id) {
    if (id == 1) return TranslatorDialog::Options;
    return PromptModeFor(id) ? TranslatorDialog::Number : TranslatorDialog::None;
}

std::string DescribeResult(std::int32_t result) {
    switch (result) {
        case ResultFailed: return "failed";
        case ResultFileError: return "could not read its input";
        case ResultCancelled: return "was cancelled";
        default: return "ended with result " + std::to_string(result);
    }
}

int List(const PluginHost& host) {
    std::string text;
    for (const Translator& t : host.Translators())
        text += std::to_string(t.Id) + "\t" + ShortName(t.Name) + "\t" + t.Name + "\n";
    return Print(text);
}

int Version(const PluginHost& host) {
    const std::string fileVersion = host.Module().FileVersion();
    return Print(std::string("tidewick ") + kHostVersion + "\n" +
                 "module: " + host.Module().Path() + "\n" +
                 "interface version: " + std::to_string(host.InterfaceVersion()) + "\n" +
                 "module version: " + (fileVersion.empty() ? "unknown" : fileVersion) + "\n");
}

void WarnAboutNul(const std::string& bytes, const std::string& inputName) {
    const std::size_t nul = bytes.find('\0');
    if (nul == std::string::npos) return;
    Warn(inputName + ": a NUL byte at offset " + std::to_string(nul) +
         "; the module translates only the text before it");
}

int Run(const CommandLine& line, std::unique_ptr<PluginModule> module) {
    const std::string configDir = line.ConfigDir.value_or(DefaultConfigDir());
    PluginHost host(std::move(module), configDir);

    const std::string& wanted = line.Operands[0];
    const std::vector<Translator> translators = host.Translators();
    const auto translator = MatchTranslator(translators, wanted);
    if (!translator) {
        std::vector<std::string> names;
        for (const Translator& t : translators) names.push_back(ShortName(t.Name));
        const auto near = Nearest(names, ShortName(wanted));
        return UsageError("no translator called '" + wanted + "'" +
                          (near ? "; did you mean '" + *near + "'?" : " (see 'tidewick list')"));
    }
    if (const std::string error = CheckOptionsFor(line, DialogOf(translator->Id), translator->Name); !error.empty())
        return UsageError(error);
    // The answers travel to PluginHost::Translate; until it hands them to the
    // dialogs, refuse them rather than let a dialog ask the user instead.
    if (line.HasAnswers())
        return UsageError("this build cannot yet hand answers to the module's dialogs; run without them");

    const std::string& inputPath = line.Operands[1];
    const std::string outputPath = line.Operands.size() > 2 ? line.Operands[2] : "-";
    std::string input, reason;
    if (!ReadWhole(inputPath, input, reason)) {
        Say(DisplayName(inputPath, false) + ": " + reason);
        return inputPath == "-" ? kExitHostIo : ResultFileError;
    }
    WarnAboutNul(input, DisplayName(inputPath, false));

    std::error_code ec;
    fs::create_directories(configDir, ec);
    if (ec) {
        Say("cannot create the configuration directory " + configDir + ": " + ec.message());
        return kExitHostIo;
    }
    for (const std::string& warning : SettingsWarnings(translator->Id, SettingsFile(configDir))) Warn(warning);

    // The module gets the text as the mail program would hand it over: with
    // CR LF line ends, in a file of its own that no one else can reach.
    const bool unixText = IsUnixText(input);
    std::string error;
    std::unique_ptr<TempDir> temp = TempDir::Create(error);
    if (!temp) {
        Say(error);
        return kExitHostIo;
    }
    const std::string moduleInput = temp->AddFile("input.txt", unixText ? LfToCrLf(input) : input, error);
    const std::string moduleOutput = moduleInput.empty() ? "" : temp->AddFile("output.txt", "", error);
    if (moduleOutput.empty()) {
        Say(error);
        return kExitHostIo;
    }
    std::string().swap(input);

    const std::int32_t result = host.Translate(translator->Id, moduleInput, moduleOutput, line.Answers, error);
    if (result != ResultOk) {
        Say(translator->Name + " " + DescribeResult(result) + (error.empty() ? "" : ": " + error));
        return result;
    }

    std::string output;
    if (!ReadWhole(moduleOutput, output, reason)) {
        Say(moduleOutput + ": " + reason);
        return kExitHostIo;
    }
    if (unixText && !line.Crlf) output = CrLfToLf(output);
    if (!WriteWhole(outputPath, output, reason)) {
        Say(DisplayName(outputPath, true) + ": " + reason);
        return kExitHostIo;
    }
    return 0;
}

int Main(const std::vector<std::string>& args) {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error)) return UsageError(error);
    if (line.Help) return Print(HelpText(line.Command));
    if (line.Command == CommandId::Help) {
        return Print(HelpText(line.HelpTopic));
    }

    std::string pluginPath = line.PluginPath.value_or(DefaultPluginPath());
    // A path as the shell user means it: relative to the working directory,
    // never looked up along the system's library path.
    std::error_code ec;
    if (const fs::path absolute = fs::absolute(pluginPath, ec); !ec) pluginPath = absolute.string();
    std::unique_ptr<PluginModule> module = PluginModule::Load(pluginPath, error);
    if (!module) {
        Say("cannot use the plug-in " + pluginPath + ": " + error);
        std::fputs("Try 'tidewick --plugin PATH'.\n", stderr);
        return kExitNoModule;
    }

    if (line.Version) return Version(PluginHost(std::move(module), line.ConfigDir.value_or(DefaultConfigDir())));
    switch (line.Command) {
        case CommandId::List: return List(PluginHost(std::move(module), line.ConfigDir.value_or(DefaultConfigDir())));
        case CommandId::Run: return Run(line, std::move(module));
        default: return UsageError("'config' cannot yet hand answers to the module's options dialog");
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#else
    // A reader of standard output that goes away is a write error, reported
    // and cleaned up after like any other, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        Say(e.what());
        return kExitHostIo;
    }
}
