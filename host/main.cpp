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
#include "host/file_translation.h"
#include "host/messages.h"
#include "host/names.h"
#include "host/platform.h"
#include "host/plugin_host.h"
#include "host/temp_files.h"
#include "host/streams.h"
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

// Whether the options dialog, given no answers, is to be answered with its
// default button: natively when there is no terminal to ask on, so that a
// filter without one (an editor's) reformats with the options it shows.
// The number prompts have no value to offer and cancel; the Windows dialogs
// need a display to press anything on.
bool OptionsShownWithoutAsking(std::int32_t id, const CommandLine& line) {
    return DialogOf(id) == TranslatorDialog::Options && !line.HasAnswers() && DisplayWayOut() == nullptr &&
           !CanAskInteractively();
}

// The answers for the dialog translator id shows; nothing when the command
// line gave none, and the dialog asks the user. With defaultButton (the
// options dialog that cannot ask, OptionsShownWithoutAsking) its default
// button alone, Reformat.
std::optional<DialogScript> ScriptFor(std::int32_t id, const CommandLine& line, const std::string& configDir,
                                      bool defaultButton) {
    const TranslatorRow* row = FindTranslator(id);
    if (row == nullptr || row->Dialog == TranslatorDialog::None) return std::nullopt;
    if (defaultButton) return OptionsDialogScript(kOnTheFlyCaption, DialogAnswers{}, ShownAlign(configDir), true);
    if (!line.HasAnswers()) return std::nullopt;
    if (row->Dialog == TranslatorDialog::Options)
        return OptionsDialogScript(kOnTheFlyCaption, line.Answers, ShownAlign(configDir), true);
    return NumberDialogScript(PromptText(row->Prompt).Caption, line.Answers);
}

// What the options dialog answered with its default button went on with,
// as the module reports it.
//   "no terminal to ask on: Reformat Paragraph took the options its dialog
//    shows: left margin 0, right margin 72, hanging indent off, align left"
std::string OptionsTaken(const std::string& translatorName, std::int32_t align, const MarginValues& m) {
    std::string name = translatorName;
    while (!name.empty() && name.back() == '.') name.pop_back();  // the menu's "..." asks nothing here
    std::string text = std::string(NoOneToAskReason()) + ": " + name +
                       " took the options its dialog shows: left margin " + std::to_string(m.LeftMargin) +
                       ", right margin " + std::to_string(m.RightMargin);
    // The hanging indent is the Left alignment's alone.
    if (AlignTypeOf(align) == AlignType::Left)
        text += ", hanging indent " + (m.HangingOn == 1 ? std::to_string(m.HangingIndent) : std::string("off"));
    return text + ", align " + AlignWord(AlignTypeOf(align));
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
    if (const std::string error = CheckOptionsFor(line, translator->Id, translator->Name); !error.empty())
        return UsageError(error);
    std::int32_t runGiven = 0;
    MarginValues runMargins{};
    RunMarginsOf(line, runGiven, runMargins);
    if (ReadsStoredMargins(translator->Id) && runGiven != 0 && !host.HasDescriptorEntry())
        return UsageError("margins for one run of '" + translator->Name +
                          "' need the native module; this one takes files alone (store them with 'tidewick config "
                          "--save')");
    if (line.Has(OptionId::Flowed) && !host.HasDescriptorEntry())
        return UsageError("option '--flowed' needs the native module; this one has the mail program's rules alone");
    chosen = *translator;
    return 0;
}

//   "in.txt: a NUL byte at offset 3: not a text file; nothing written"
std::string NotTextMessage(const std::string& inputPath, std::int64_t offset) {
    return DisplayName(inputPath, false) + ": a NUL byte at offset " + std::to_string(offset) +
           ": not a text file; nothing written";
}

//   "--encoding=utf-8 does not apply: the mail program's rules count bytes (--mail-rules)"
std::string EncodingOverruled(const std::string& why) {
    return "--encoding=utf-8 does not apply: the mail program's rules count bytes (" + why + ")";
}

// What became of the bytes that are not UTF-8, said once.
//   "in.txt: not valid UTF-8; each byte that is not counts one column and is kept as it is"
std::string NotUtf8Warning(const std::string& inputPath, std::int32_t translatorId) {
    return DisplayName(inputPath, false) + ": not valid UTF-8; each byte that is not " +
           (translatorId == static_cast<std::int32_t>(Operation::AnsiTextToOem)
                ? "became '?'"
                : "counts one column and is kept as it is");
}

// The module's notes, one warning a line.
void WarnEach(const std::string& notes) {
    std::size_t at = 0;
    while (at < notes.size()) {
        std::size_t end = notes.find('\n', at);
        if (end == std::string::npos) end = notes.size();
        Warn(notes.substr(at, end - at));
        at = end + 1;
    }
}

// Runs the translator through the module from INPUT to OUTPUT, its dialog
// answered from the command line when answers were given (the options
// dialog without a terminal by its default button, and the options it went
// on with said), the reflows' margins given for the run. The text rules
// where the module has them, unless --mail-rules asks for the mail program's;
// the module says which it applied and what it found.
int Run(const CommandLine& line, std::unique_ptr<PluginModule> module) {
    const std::string configDir = line.ConfigDir.value_or(DefaultConfigDir());
    PluginHost host(std::move(module), configDir);
    Translator translator{};
    if (const int status = ChooseTranslator(host, line, translator)) return status;
    if (const int status = PrepareConfigDir(configDir)) return status;
    const bool defaultButton = OptionsShownWithoutAsking(translator.Id, line);
    const std::optional<DialogScript> script = ScriptFor(translator.Id, line, configDir, defaultButton);

    FileJob job;
    job.TranslatorId = translator.Id;
    job.InputPath = line.Operands.size() > 1 ? line.Operands[1] : "-";
    job.OutputPath = line.Operands.size() > 2 ? line.Operands[2] : "-";
    job.Script = script ? &*script : nullptr;
    const bool textRules = !line.MailRules && host.HasDescriptorEntry();
    job.Rules = textRules ? TextCallRules::Text : TextCallRules::Mail;
    job.Encoding = line.Encoding.value_or(LocaleIsUtf8() ? ColumnEncoding::Utf8 : ColumnEncoding::Bytes);
    job.KeepCrLf = line.MailRules;
    if (ReadsStoredMargins(translator.Id)) RunMarginsOf(line, job.RunGiven, job.RunMargins);
    job.Flowed = line.Has(OptionId::Flowed);
    FileOutcome outcome;
    const int status = TranslateFiles(host, job, outcome);
    WarnEach(outcome.Notes);
    if (outcome.RulesApplied == TextCallRules::Mail && line.Encoding == ColumnEncoding::Utf8 &&
        outcome.Result != kResultNotText)
        Warn(EncodingOverruled(line.MailRules ? "--mail-rules" : "the module has none other"));
    if (status != 0) return status;
    if (outcome.Result == kResultNotText) {
        Say(NotTextMessage(job.InputPath, outcome.FirstNul));
        return kExitNotText;
    }
    if (outcome.Result != ResultOk) {
        std::string error = outcome.Error;
        const TranslatorDialog dialog = DialogOf(translator.Id);
        const bool unanswered = !line.HasAnswers();
        if (outcome.Result == ResultCancelled && dialog != TranslatorDialog::None &&
            (unanswered || DisplayWayOut() != nullptr) && !CanAskInteractively())
            error = NoOneToAsk(dialog, !unanswered);
        Say(translator.Name + " " + DescribeResult(outcome.Result) + (error.empty() ? "" : ": " + error));
        return outcome.Result;
    }
    if (outcome.NotValidUtf8) Warn(NotUtf8Warning(job.InputPath, translator.Id));
    if (defaultButton && outcome.DialogAlign != 0)
        Say(OptionsTaken(translator.Name, outcome.DialogAlign, outcome.DialogOptions));
    return 0;
}

// The nine settings keys as the module reads them, each with the default
// its readers take when it is absent.
int ShowSettings(const std::string& configDir) {
    struct Key {
        const char* Name;
        const char* Absent;
    };
    const std::string rightMargin = std::to_string(kDriverRightMargin) + " for the translators, " +
                                    std::to_string(kDialogRightMargin) + " in the options dialog";
    const std::string alignType = std::to_string(AlignTypeValue(kDialogAlignType));
    const Key keys[] = {
        {kLeftMarginKey, "0"},
        {kRightMarginKey, rightMargin.c_str()},
        {kHangingIndentKey, "0"},
        {kHangingOnKey, "0"},
        {kAlignTypeKey, alignType.c_str()},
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
    if (const std::string unread = ProfileUnreadReason(SettingsFile(configDir)); !unread.empty())
        Warn(SettingsFile(configDir) + ": not read (" + unread + "); the module takes the default of every setting");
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
