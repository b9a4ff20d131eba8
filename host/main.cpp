// tidewick: a command-line stand-in for the mail program. It loads the
// plug-in module, lists its translators and runs one on a file, the way the
// mail program calls it, and adds only what a shell user needs at the
// boundary: Unix line ends, the standard streams, messages that name the
// file and the reason.
#include <climits>
#include <cstdint>
#include <optional>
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
#include "host/dialog_script.h"
#include "host/names.h"
#include "host/plugin_host.h"
#include "host/settings_check.h"
#include "host/streams.h"
#include "host/temp_files.h"
#include "plugin/driver.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "ui/number_prompt.h"
#include "ui/options_form.h"
#include "ui/read_back.h"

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

// The alignment the options dialog opens with, as it reads it.
std::int32_t StoredAlign(const std::string& configDir) {
    return ReadIntSetting(kSettingsSection, "AlignType", 1, SettingsFile(configDir));
}

// The typed answers for the dialog translator id shows; nothing when the
// command line gave none, and the dialog asks the user.
std::optional<DialogScript> ScriptFor(std::int32_t id, const CommandLine& line, const std::string& configDir) {
    if (!line.HasAnswers()) return std::nullopt;
    if (id == 1)
        return DialogScript{kOnTheFlyCaption, true, OptionsFormLines(line.Answers, StoredAlign(configDir), true)};
    if (const auto mode = PromptModeFor(id)) return DialogScript{PromptText(*mode).Caption, false,
                                                                 NumberPromptLines(line.Answers)};
    return std::nullopt;
}

// Why a dialog without answers could not ask, and what to give instead.
std::string NoOneToAsk(TranslatorDialog dialog) {
#ifdef _WIN32
    const std::string missing = "no display to show the dialog on";
#else
    const std::string missing = "no terminal to ask on";
#endif
    return missing + (dialog == TranslatorDialog::Number
                          ? "; give the number with --number N"
                          : "; give the options with --left-margin, --right-margin, --hanging-indent, --align");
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

    const std::string& inputPath = line.Operands[1];
    const std::string outputPath = line.Operands.size() > 2 ? line.Operands[2] : "-";
    // The text passes through the host a piece at a time, so that the host
    // never holds more of it than the module does.
    std::string reason, error;
    std::FILE* in = OpenForReading(inputPath, reason);
    if (in == nullptr) {
        Say(DisplayName(inputPath, false) + ": " + reason);
        return inputPath == "-" ? kExitHostIo : ResultFileError;
    }
    std::unique_ptr<TempDir> temp = TempDir::Create(error);
    const std::string received = temp ? temp->AddFile("received.txt", "", error) : "";
    if (received.empty()) {
        CloseReading(in, inputPath);
        Say(error);
        return kExitHostIo;
    }
    CopyFacts facts;
    bool readFailed = false;
    const bool copied = CopyStream(in, received, LineEndChange::None, facts, readFailed, reason);
    CloseReading(in, inputPath);
    if (!copied) {
        Say((readFailed ? DisplayName(inputPath, false) : received) + ": " + reason);
        return readFailed && inputPath != "-" ? ResultFileError : kExitHostIo;
    }
    if (facts.FirstNul >= 0)
        Warn(DisplayName(inputPath, false) + ": a NUL byte at offset " + std::to_string(facts.FirstNul) +
             "; the module translates only the text before it");

    std::error_code ec;
    fs::create_directories(configDir, ec);
    if (ec) {
        Say("cannot create the configuration directory " + configDir + ": " + ec.message());
        return kExitHostIo;
    }
    for (const std::string& warning : SettingsWarnings(translator->Id, SettingsFile(configDir))) Warn(warning);

    // The module gets the text as the mail program would hand it over: with
    // CR LF line ends, in a file of its own that no one else can reach.
    const bool unixText = !facts.HasCr;
    std::string moduleInput = received;
    if (unixText) {
        moduleInput = temp->AddFile("input.txt", "", error);
        std::FILE* raw = moduleInput.empty() ? nullptr : OpenForReading(received, error);
        CopyFacts again;
        if (raw == nullptr || !CopyStream(raw, moduleInput, LineEndChange::LfToCrLf, again, readFailed, reason)) {
            CloseReading(raw, received);
            Say(raw == nullptr ? error : moduleInput + ": " + reason);
            return kExitHostIo;
        }
        CloseReading(raw, received);
    }
    const std::string moduleOutput = temp->AddFile("output.txt", "", error);
    if (moduleOutput.empty()) {
        Say(error);
        return kExitHostIo;
    }

    const std::optional<DialogScript> script = ScriptFor(translator->Id, line, configDir);
    const std::int32_t result =
        host.Translate(translator->Id, moduleInput, moduleOutput, script ? &*script : nullptr, error);
    if (result == ResultCancelled && !script && DialogOf(translator->Id) != TranslatorDialog::None &&
        !CanAskInteractively())
        error = NoOneToAsk(DialogOf(translator->Id));
    if (result != ResultOk) {
        Say(translator->Name + " " + DescribeResult(result) + (error.empty() ? "" : ": " + error));
        return result;
    }

    std::FILE* resultFile = OpenForReading(moduleOutput, reason);
    if (resultFile == nullptr) {
        Say(moduleOutput + ": " + reason);
        return kExitHostIo;
    }
    const LineEndChange change = unixText && !line.Crlf ? LineEndChange::CrLfToLf : LineEndChange::None;
    CopyFacts ignored;
    const bool written = CopyStream(resultFile, outputPath, change, ignored, readFailed, reason);
    CloseReading(resultFile, moduleOutput);
    if (!written) {
        Say((readFailed ? moduleOutput : DisplayName(outputPath, true)) + ": " + reason);
        return kExitHostIo;
    }
    return 0;
}

// The nine settings keys as the module reads them, each with the default
// its readers take when it is absent.
int ShowSettings(const std::string& configDir) {
    struct Key {
        const char* Name;
        const char* Absent;
    };
    const Key keys[] = {
        {"LeftMargin", "0"},
        {"RightMargin", "78 for the translators, 72 in the options dialog"},
        {"HangingIndent", "0"},
        {"HI", "0"},
        {"AlignType", "1"},
        {"AddIndentsLast", "0"},
        {"RemoveIndentsLast", "0"},
        {"NumberLinesLast", "0"},
        {"Spaces1Tab", "0"},
    };
    const std::string path = SettingsFile(configDir);
    const std::string unread = ProfileUnreadReason(path);
    std::string text = "# " + path + "\n";
    if (!unread.empty()) {
        // Defaults shown as the file's values would mislead.
        text += "# not read (" + unread + "): these are the defaults the module takes\n";
        for (const Key& key : keys) text += std::string(key.Name) + "=" + key.Absent + " (file not read)\n";
        return Print(text);
    }
    for (const Key& key : keys) {
        // Two defaults that no number can both be tell a missing key apart.
        const std::int32_t low = ReadIntSetting(kSettingsSection, key.Name, INT32_MIN, path);
        const std::int32_t high = ReadIntSetting(kSettingsSection, key.Name, INT32_MAX, path);
        text += std::string(key.Name) + "=" +
                (low == high ? std::to_string(low) : std::string(key.Absent) + " (not set)") + "\n";
    }
    return Print(text);
}

// Whether config --save stored what was asked: each number one the dialog
// accepts, and the settings file holding it. (The dialog's Save writes a
// refused number all the same, so the file alone cannot tell.)
bool StoredAsAsked(const DialogAnswers& answers, const std::string& configDir) {
    const std::string path = SettingsFile(configDir);
    const auto holds = [&](const char* key, const std::optional<std::string>& typed) {
        if (!typed) return true;
        const ParsedIntField parsed = ParseIntField(*typed);
        return parsed.IsInteger && parsed.Value >= kFieldMin && parsed.Value <= kFieldMax &&
               ReadIntSetting(kSettingsSection, key, -1, path) == parsed.Value;
    };
    const bool aligned =
        !answers.AlignType || ReadIntSetting(kSettingsSection, "AlignType", 0, path) == *answers.AlignType;
    const std::int32_t hi = ReadIntSetting(kSettingsSection, "HI", -1, path);
    const bool hanging = (!answers.HangingIndent || hi == 1) && (!answers.NoHangingIndent || hi == 0);
    return holds("LeftMargin", answers.LeftMargin) && holds("RightMargin", answers.RightMargin) &&
           holds("HangingIndent", answers.HangingIndent) && aligned && hanging;
}

int Config(const CommandLine& line, std::unique_ptr<PluginModule> module) {
    const std::string configDir = line.ConfigDir.value_or(DefaultConfigDir());
    std::error_code ec;
    fs::create_directories(configDir, ec);
    if (ec) {
        Say("cannot create the configuration directory " + configDir + ": " + ec.message());
        return kExitHostIo;
    }
    if (line.Show) return ShowSettings(configDir);
    if (const std::optional<std::string> unread = UnreadSettingsWarning(SettingsFile(configDir))) Warn(*unread);
    PluginHost host(std::move(module), configDir);
    if (!line.HasAnswers()) {
        if (!CanAskInteractively()) {
            Say("the options dialog cannot be shown: " + NoOneToAsk(TranslatorDialog::Options) + " with --save");
            return ResultCancelled;
        }
        host.Configure(nullptr);
        return 0;
    }
    if (!line.Answers.Save && !line.Answers.Cancel) Warn("nothing is stored without --save");
    const DialogScript script{kConfigureCaption, true, OptionsFormLines(line.Answers, StoredAlign(configDir), false)};
    host.Configure(&script);
    if (line.Answers.Save && !line.Answers.Cancel && !StoredAsAsked(line.Answers, configDir)) {
        Say("the options dialog did not store the options as given");
        return ResultFailed;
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
        case CommandId::Config: return Config(line, std::move(module));
        default: return UsageError("no command given");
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
