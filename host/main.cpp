// tidewick: a command-line stand-in for the mail program. It loads the
// plug-in module, lists its translators and runs one on a file, the way the
// mail program calls it, and adds only what a shell user needs at the
// boundary: Unix line ends, the standard streams, messages that name the
// file and the reason.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/command_line.h"
#include "host/dialog_script.h"
#include "host/exit_status.h"
#include "host/module_files.h"
#include "host/names.h"
#include "host/platform.h"
#include "host/plugin_host.h"
#include "host/settings_check.h"
#include "host/streams.h"
#include "host/temp_files.h"
#include "interface/catalogue.h"
#include "interface/dialog_text.h"
#include "interface/settings_keys.h"
#include "interface/version.h"
#include "settings/field_text.h"
#include "settings/profile.h"
#include "settings/settings.h"

namespace fs = std::filesystem;
using namespace tidewick;
using namespace tidewick::host;

namespace {

void Say(const std::string& message) { std::fprintf(stderr, "tidewick: %s\n", message.c_str()); }

void Warn(const std::string& message) { Say("warning: " + message); }

int UsageError(const std::string& message) {
    Say(message);
    std::fputs("Try 'tidewick --help'.\n", stderr);
    return kExitUsage;
}

// The exit for a failed write to standard output: a reader that went away
// ends the host quietly, as SIGPIPE ends a filter.
int OutputFailed(const std::string& reason) {
    if (reason == kBrokenPipe) return kExitBrokenPipe;
    Say("standard output: " + reason);
    return kExitHostIo;
}

// Text for standard output; a failure to write it is the host's I/O error.
int Print(const std::string& text) {
    std::string reason;
    if (WriteWhole("-", text, reason)) return 0;
    return OutputFailed(reason);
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
    const TranslatorRow* row = FindTranslator(id);
    return row != nullptr ? row->Dialog : TranslatorDialog::None;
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
    return Print(std::string("tidewick ") + TIDEWICK_VERSION_TEXT + "\n" +
                 "module: " + host.Module().Path() + "\n" +
                 "interface version: " + std::to_string(host.InterfaceVersion()) + "\n" +
                 "module version: " + (fileVersion.empty() ? "unknown" : fileVersion) + "\n");
}

// The alignment the options dialog opens with, as it reads it.
AlignType ShownAlign(const std::string& configDir) {
    return AlignTypeOf(
        ReadIntSetting(kSettingsSection, kAlignTypeKey, AlignTypeValue(kDialogAlignType), SettingsFile(configDir)));
}

// The answers for the dialog translator id shows; nothing when the command
// line gave none, and the dialog asks the user.
std::optional<DialogScript> ScriptFor(std::int32_t id, const CommandLine& line, const std::string& configDir) {
    if (!line.HasAnswers()) return std::nullopt;
    const TranslatorRow* row = FindTranslator(id);
    if (row == nullptr || row->Dialog == TranslatorDialog::None) return std::nullopt;
    if (row->Dialog == TranslatorDialog::Options)
        return OptionsDialogScript(kOnTheFlyCaption, line.Answers, ShownAlign(configDir), true);
    return NumberDialogScript(PromptText(row->Prompt).Caption, line.Answers);
}

// Why a dialog could not ask, and what to give instead: the answers, and on
// Windows a display to answer it on.
//   natively:   "no terminal to ask on; give the number with --number N"
//   on Windows: "no display to show the dialog on; run under xvfb-run -a and give the number with --number N"
std::string NoOneToAsk(TranslatorDialog dialog, bool answered) {
    std::string text = NoOneToAskReason();
    const char* wayOut = DisplayWayOut();
    if (answered) return text + (wayOut != nullptr ? std::string("; the answers need it: ") + wayOut : "");
    text += std::string("; ") + (wayOut != nullptr ? std::string(wayOut) + " and give" : "give");
    return text + (dialog == TranslatorDialog::Number
                       ? " the number with --number N"
                       : " the options with --left-margin, --right-margin, --hanging-indent, --align");
}

// The configuration directory, created when it is missing; 0, or the exit
// status after the message.
int PrepareConfigDir(const std::string& configDir) {
    std::error_code ec;
    fs::create_directories(configDir, ec);
    if (!ec) return 0;
    Say("cannot create the configuration directory " + configDir + ": " + ec.message());
    return kExitHostIo;
}

// The translator the command line names, or the usage error's exit status.
int ChooseTranslator(const PluginHost& host, const CommandLine& line, Translator& chosen) {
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
    chosen = *translator;
    return 0;
}

//   "in.txt: a NUL byte at offset 12; the module translates only the text before it"
std::string NulWarning(const std::string& inputPath, std::int64_t offset) {
    return DisplayName(inputPath, false) + ": a NUL byte at offset " + std::to_string(offset) +
           "; the module translates only the text before it";
}

// What the host learned of the input.
struct ReceivedInput {
    std::string Path;       // INPUT as given, "-" for standard input
    std::string Source;     // where its bytes are: the named file itself, or the spool of what came
    bool UnixText = false;  // it held no CR (learned only where the host chooses the rules)
};

// Where the module may read the input, and, when the host must choose the
// rules (learnFacts), whether it holds a CR and where its first NUL is. A
// regular file, named or given as standard input, is read where it lies
// (and read through first only to learn its facts); anything else (a pipe,
// a FIFO, a device) can be read only once and is spooled into the private
// directory, a piece at a time, so that the host never holds more of the
// text than the module does.
int ReceiveInput(std::unique_ptr<TempDir>& temp, ReceivedInput& input, bool learnFacts) {
    std::string reason, error;
    CopyFacts facts;
    std::error_code ec;
    std::string regular = input.Path == "-" ? StandardInputFile()
                          : fs::is_regular_file(input.Path, ec) ? input.Path : "";
    if (!regular.empty() && learnFacts && !ScanFile(regular, facts, reason)) {
        if (input.Path != "-") {
            Say(input.Path + ": " + reason);
            return ResultFileError;
        }
        // Standard input that cannot be opened again by name is read as it stands.
        regular.clear();
        facts = CopyFacts{};
    }
    if (!regular.empty()) {
        input.Source = regular;
        temp = TempDir::Create(error);
    } else {
        std::FILE* in = OpenForReading(input.Path, reason);
        if (in == nullptr) {
            Say(DisplayName(input.Path, false) + ": " + reason);
            return input.Path == "-" ? kExitHostIo : ResultFileError;
        }
        temp = TempDir::Create(error);
        input.Source = temp ? temp->AddFile("received.txt", error) : "";
        bool readFailed = false;
        const bool copied = !input.Source.empty() &&
                            CopyStream(in, input.Source, LineEndChange::None, facts, readFailed, reason);
        CloseReading(in, input.Path);
        if (input.Source.empty()) {
            Say(error);
            return kExitHostIo;
        }
        if (!copied) {
            Say((readFailed ? DisplayName(input.Path, false) : input.Source) + ": " + reason);
            return readFailed && input.Path != "-" ? ResultFileError : kExitHostIo;
        }
    }
    if (!temp) {
        Say(error);
        return kExitHostIo;
    }
    if (learnFacts && facts.FirstNul >= 0) Warn(NulWarning(input.Path, facts.FirstNul));
    input.UnixText = !facts.HasCr;
    return 0;
}

// Where the module's result goes: OUTPUT or standard output, through the
// host's drain where line ends change or the destination is written in
// place; a named result is written beside its destination and renamed over
// it on success.
struct ResultRoute {
    std::string OutputPath;  // OUTPUT as given, "-" for standard output
    std::unique_ptr<Replacement> NewFile;
    std::unique_ptr<ModuleOutput> Drain;
    std::string ModulePath;  // the file the module writes
};

int RouteResult(TempDir& temp, LineEndChange change, ResultRoute& route) {
    std::string error;
    std::string destination = route.OutputPath;
    if (route.OutputPath != "-") {
        const OutputPlace place = PlaceOutput(route.OutputPath);
        destination = place.Target;
        if (place.How == Placement::Replace) {
            bool refused = false;
            route.NewFile = Replacement::Create(temp, place.Target, refused, error);
            if (!route.NewFile && !refused) {
                Say(route.OutputPath + ": " + error);
                return kExitHostIo;
            }
        }
    }
    if (route.NewFile && change == LineEndChange::None) {
        route.ModulePath = route.NewFile->Path();
        return 0;
    }
    route.Drain = ModuleOutput::Open(temp, route.NewFile ? route.NewFile->Path() : destination, change, error);
    if (!route.Drain) {
        Say(error);
        return kExitHostIo;
    }
    route.ModulePath = route.Drain->Path();
    return 0;
}

//   "--encoding=utf-8 does not apply: the mail program's rules count bytes (--crlf)"
std::string EncodingOverruled(const std::string& why) {
    return "--encoding=utf-8 does not apply: the mail program's rules count bytes (" + why + ")";
}

// How the Unix rules count columns: as --encoding says, else as the locale
// does; never by guessing from the text. Bytes for the mail program's rules,
// which keep the mail program's bytes; an --encoding=utf-8 they overrule is
// named, with why they apply.
UnixEncoding ChooseEncoding(const CommandLine& line, TextRules rules, bool unixText) {
    if (rules != TextRules::Unix) {
        if (line.Encoding == UnixEncoding::Utf8)
            Warn(EncodingOverruled(line.Crlf ? "--crlf" : unixText ? "the module has none other" : "the input holds CR bytes"));
        return UnixEncoding::Bytes;
    }
    return line.Encoding.value_or(LocaleIsUtf8() ? UnixEncoding::Utf8 : UnixEncoding::Bytes);
}

// What became of the bytes that are not UTF-8, said once.
//   "in.txt: not valid UTF-8; each byte that is not counts one column and is kept as it is"
std::string NotUtf8Warning(const std::string& inputPath, std::int32_t translatorId) {
    return DisplayName(inputPath, false) + ": not valid UTF-8; each byte that is not " +
           (translatorId == static_cast<std::int32_t>(Operation::AnsiTextToOem)
                ? "became '?'"
                : "counts one column and is kept as it is");
}

// Runs the translator through the module, its dialog answered from the
// command line when answers were given; 0, or the module's result code.
int Translate(PluginHost& host, const Translator& translator, const CommandLine& line, const std::string& configDir,
              const std::string& input, const std::string& output, TextRules rules, UnixTextOptions& unixText) {
    std::string error;
    const std::optional<DialogScript> script = ScriptFor(translator.Id, line, configDir);
    const std::int32_t result =
        host.Translate(translator.Id, input, output, script ? &*script : nullptr, error, rules, &unixText);
    if (result == ResultOk) {
        // Only with answers does the host know what the dialog held.
        if (script && translator.Id == kReformatParagraph) {
            const DialogAnswers& a = line.Answers;
            if (const std::optional<std::string> reset =
                    ReformatMarginsWarning(SettingsFile(configDir), a.LeftMargin, a.RightMargin, a.HangingIndent))
                Warn(*reset);
        }
        return 0;
    }
    const TranslatorDialog dialog = DialogOf(translator.Id);
    if (result == ResultCancelled && dialog != TranslatorDialog::None && (!script || DisplayWayOut() != nullptr) &&
        !CanAskInteractively())
        error = NoOneToAsk(dialog, script.has_value());
    Say(translator.Name + " " + DescribeResult(result) + (error.empty() ? "" : ": " + error));
    return result;
}

// After the module's call: the input's feed ended, the rest of the result
// delivered, and a named result put in place, each only when all before it
// went well; 0, or the exit status after the message.
int Complete(const ReceivedInput& input, std::unique_ptr<ModuleInput>& moduleInput, ResultRoute& route,
             int translated) {
    std::string reason;
    const bool fed = moduleInput->Finish(reason);
    const std::string fedReason = reason;
    bool readFailed = false;
    const bool delivered = !route.Drain || route.Drain->Finish(translated == 0 && fed, readFailed, reason);
    if (translated != 0) return translated;
    if (!fed) {
        // The module read a text cut short: its result goes nowhere.
        Say(DisplayName(input.Path, false) + ": " + fedReason);
        return input.Source == input.Path ? ResultFileError : kExitHostIo;
    }
    if (!delivered) {
        if (readFailed) {
            Say(route.ModulePath + ": " + reason);
            return kExitHostIo;
        }
        if (route.OutputPath == "-") return OutputFailed(reason);
        Say(route.OutputPath + ": " + reason);
        return kExitHostIo;
    }
    if (route.NewFile && !route.NewFile->Commit(reason)) {
        Say(route.OutputPath + ": " + reason);
        return kExitHostIo;
    }
    return 0;
}

int Run(const CommandLine& line, std::unique_ptr<PluginModule> module) {
    const std::string configDir = line.ConfigDir.value_or(DefaultConfigDir());
    PluginHost host(std::move(module), configDir);
    Translator translator{};
    if (const int status = ChooseTranslator(host, line, translator)) return status;
    // A Unix text gets the native module's Unix rules, a text with CRs the
    // mail program's, and the module tells which as it reads the text, so
    // the host need not read it first. --crlf and the DLL keep the mail
    // program's rules, a Unix text's LF reaching the module as CR LF and,
    // but for --crlf, coming back as LF: there the host learns first.
    const bool moduleChooses = !line.Crlf && host.HasUnixRules();
    std::unique_ptr<TempDir> temp;
    ReceivedInput input;
    input.Path = line.Operands.size() > 1 ? line.Operands[1] : "-";
    if (const int status = ReceiveInput(temp, input, !moduleChooses)) return status;
    const TextRules rules = moduleChooses ? TextRules::Unix : TextRules::Mail;
    const bool changed = !moduleChooses && input.UnixText;
    if (const int status = PrepareConfigDir(configDir)) return status;
    for (const std::string& warning : SettingsWarnings(translator.Id, SettingsFile(configDir))) Warn(warning);
    UnixTextOptions unixText{ChooseEncoding(line, rules, input.UnixText), 0, moduleChooses ? 1 : 0, 0, -1};

    std::string error;
    bool sourceFailed = false;
    std::unique_ptr<ModuleInput> moduleInput = ModuleInput::Open(
        *temp, input.Source, changed ? LineEndChange::LfToCrLf : LineEndChange::None, sourceFailed, error);
    if (!moduleInput) {
        Say(error);
        return sourceFailed && input.Source == input.Path ? ResultFileError : kExitHostIo;
    }
    ResultRoute route;
    route.OutputPath = line.Operands.size() > 2 ? line.Operands[2] : "-";
    const LineEndChange back = changed && !line.Crlf ? LineEndChange::CrLfToLf : LineEndChange::None;
    if (const int status = RouteResult(*temp, back, route)) return status;
    const int translated =
        Translate(host, translator, line, configDir, moduleInput->Path(), route.ModulePath, rules, unixText);
    if (moduleChooses) {
        if (unixText.FirstNul >= 0) Warn(NulWarning(input.Path, unixText.FirstNul));
        if (unixText.HeldCr != 0 && line.Encoding == UnixEncoding::Utf8) Warn(EncodingOverruled("the input holds CR bytes"));
    }
    if (translated == 0 && unixText.NotValidUtf8 != 0) Warn(NotUtf8Warning(input.Path, translator.Id));
    return Complete(input, moduleInput, route, translated);
}

// The nine settings keys as the module reads them, each with the default
// its readers take when it is absent.
int ShowSettings(const std::string& configDir) {
    struct Key {
        const char* Name;
        const char* Absent;
    };
    const Key keys[] = {
        {kLeftMarginKey, "0"},
        {kRightMarginKey, "78 for the translators, 72 in the options dialog"},
        {kHangingIndentKey, "0"},
        {kHangingOnKey, "0"},
        {kAlignTypeKey, "1"},
        {kAddIndentsKey, "0"},
        {kRemoveIndentsKey, "0"},
        {kNumberLinesKey, "0"},
        {kTabWidthKey, "0"},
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

// Whether the settings file at path holds what config --save asked for. The
// command line refused any number the dialog refuses, but the dialog's Save
// does not report a store that failed (a file this user may not write), so
// only the file can tell.
bool StoredAsAsked(const DialogAnswers& answers, const std::string& path) {
    const auto holds = [&](const char* key, const std::optional<std::string>& typed) {
        return !typed || ReadIntSetting(kSettingsSection, key, -1, path) == ParseIntField(*typed).Value;
    };
    const bool aligned =
        !answers.Align || ReadIntSetting(kSettingsSection, kAlignTypeKey, 0, path) == AlignTypeValue(*answers.Align);
    const std::int32_t hi = ReadIntSetting(kSettingsSection, kHangingOnKey, -1, path);
    const bool hanging = (!answers.HangingIndent || hi == 1) && (!answers.NoHangingIndent || hi == 0);
    return holds(kLeftMarginKey, answers.LeftMargin) && holds(kRightMarginKey, answers.RightMargin) &&
           holds(kHangingIndentKey, answers.HangingIndent) && aligned && hanging;
}

int Config(const CommandLine& line, std::unique_ptr<PluginModule> module) {
    const std::string configDir = line.ConfigDir.value_or(DefaultConfigDir());
    if (const int status = PrepareConfigDir(configDir)) return status;
    if (line.Show) return ShowSettings(configDir);
    if (const std::optional<std::string> unread = UnreadSettingsWarning(SettingsFile(configDir))) Warn(*unread);
    PluginHost host(std::move(module), configDir);
    if (!line.HasAnswers()) {
        if (!CanAskInteractively()) {
            Say("the options dialog cannot be shown: " + NoOneToAsk(TranslatorDialog::Options, false) + " with --save");
            return ResultCancelled;
        }
        host.Configure(nullptr);
        return 0;
    }
    if (DisplayWayOut() != nullptr && !CanAskInteractively()) {
        Say("the options dialog cannot be shown: " + NoOneToAsk(TranslatorDialog::Options, true));
        return ResultCancelled;
    }
    if (!line.Answers.Save && !line.Answers.Cancel) Warn("nothing is stored without --save");
    const std::string path = SettingsFile(configDir);
    // Held from before the dialog opens until it has saved, so that the
    // whole save waits for another once, and stores nothing when it cannot.
    std::unique_ptr<SaveLock> lock;
    if (line.Answers.Save) lock = HoldProfileSaveLock(path);
    if (lock && lock->Busy()) {
        Say(lock->Problem() + "; nothing stored");
        return kExitTempFail;
    }
    const DialogScript script = OptionsDialogScript(kConfigureCaption, line.Answers, ShownAlign(configDir), false);
    host.Configure(&script);
    if (line.Answers.Save && !line.Answers.Cancel && !StoredAsAsked(line.Answers, path)) {
        Say(path + ": the options dialog did not store the options as given");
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
    EndOnInterrupt();
    PrepareStandardStreams();
    try {
        return Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        Say(e.what());
        return kExitHostIo;
    }
}
