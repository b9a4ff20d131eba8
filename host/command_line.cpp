/*
 * Turns the host program's argument list into a CommandLine and writes its help, both driven by
 * two tables: kCommands (names and operand counts) and kOptions (names, value, and bitmasks of the
 * commands and translator kinds each option fits). ParseCommandLine resets the line and walks the
 * arguments, treating long options, short clusters, "--", a command word and its operands each in
 * turn. Apply stores each value and records the option in Given, and CheckCommand then checks
 * operand counts and the options that clash. CheckOptionsFor is a separate step for when the
 * translator is known. Margin answers are kept as text, checked at parse time by the dialog
 * fields' read-back rule, and turned into numbers by RunMarginsOf. HelpText renders usage and
 * option lists from the same tables.
 */
#include "host/command_line.h"

#include <algorithm>

#include "host/exit_status.h"
#include "host/names.h"
#include "host/platform.h"
#include "interface/dialog_text.h"
#include "interface/settings_keys.h"
#include "settings/field_text.h"

namespace tidewick::host {
namespace {

// One bit per command enumerator. kEveryCommand is the union of the four commands.
constexpr unsigned Bit(CommandId c) { return 1u << static_cast<unsigned>(c); }
constexpr unsigned kEveryCommand = Bit(CommandId::Help) | Bit(CommandId::List) | Bit(CommandId::Run) | Bit(CommandId::Config);

// Dialog bits share one mask with kMarginReaders (bit 8) and kLeftAligners (bit 9), so dialog
// enumerators must stay below 8 or the bits collide.
constexpr unsigned Bit(TranslatorDialog d) { return 1u << static_cast<unsigned>(d); }
// 0 in a row's Dialogs means no translator is needed. The checks test for it before masking.
constexpr unsigned kAnyTranslator = 0;
constexpr unsigned kWithDialog = Bit(TranslatorDialog::Number) | Bit(TranslatorDialog::Options);
// The reflows that read the stored margins, which take margins for one run.
constexpr unsigned kMarginReaders = 1u << 8;
constexpr unsigned kMarginTakers = Bit(TranslatorDialog::Options) | kMarginReaders;
// The reflows that may align left, which read and write format=flowed.
constexpr unsigned kLeftAligners = 1u << 9;

// True for the Left Align operation and for kReformatParagraph, the two reflows that may align
// left.
bool AlignsLeft(std::int32_t id) { return id == static_cast<std::int32_t>(Operation::AlignLeft) || id == kReformatParagraph; }

// What a translator is, as the options' Dialogs name it.
unsigned TranslatorBits(std::int32_t id) {
    // An unknown id gets the None dialog's bit. For example, a translator with the Options dialog
    // that also aligns left yields Bit(Options) | kLeftAligners, so both --align and --flowed fit
    // it.
    const TranslatorRow* row = FindTranslator(id);
    return Bit(row != nullptr ? row->Dialog : TranslatorDialog::None) | (ReadsStoredMargins(id) ? kMarginReaders : 0) |
           (AlignsLeft(id) ? kLeftAligners : 0);
}

// MinOperands and MaxOperands bound the operand count in CheckCommand. Operands is only the text
// shown in usage and in errors.
struct CommandRow {
    CommandId Id;
    const char* Name;
    const char* Operands;
    std::size_t MinOperands, MaxOperands;
    const char* Summary;
};

// The help lists commands in this order. run takes 1 to 3 operands: the translator, then an
// optional input and output.
const CommandRow kCommands[] = {
    {CommandId::List, "list", "", 0, 0, "the translators: id, short name and name"},
    {CommandId::Run, "run", "TRANSLATOR [INPUT [OUTPUT]]", 1, 1 + 2,
     "translate INPUT into OUTPUT; - is standard\n"
     "input or output, and so is a missing INPUT\n"
     "or OUTPUT"},
    {CommandId::Config, "config", "", 0, 0,
     "the module's options dialog (configure mode);\n"
     "with --show, the stored settings"},
    {CommandId::Help, "help", "[COMMAND]", 0, 1, "this help, or the help of COMMAND"},
};

// Several rows may share an Id, as aliases. The unlisted ones stay out of the help and out of
// suggestions, but are still matched by name.
struct OptionRow {
    OptionId Id;
    char Short;             // 0: none
    const char* Long;
    const char* Value;      // the value's name in the help; null: takes none
    unsigned Commands;      // where it applies
    unsigned Dialogs;       // with run: the translators it needs (their dialogs, kMarginReaders); 0: any
    bool Listed;            // shown in the help
    const char* Help;
};

// The dialog answers reach the module's dialogs as typed text and pressed
// buttons, so their numbers stay text, checked beforehand by the dialogs' own
// read-back rule.
const OptionRow kOptions[] = {
    {OptionId::Help, 'h', "help", nullptr, kEveryCommand, kAnyTranslator, true,
     "print this help (or the command's) and exit"},
    {OptionId::Version, 'V', "version", nullptr, kEveryCommand, kAnyTranslator, true,
     "print the host's version, the module's path\n"
     "and versions, and exit"},
    {OptionId::ConfigDir, 0, "config-dir", "DIR", kEveryCommand, kAnyTranslator, true,
     "the configuration directory for the module,\n"
     "which keeps tidewick.ini there (created when\n"
     "missing; the default is below)"},
    {OptionId::Plugin, 0, "plugin", "PATH", kEveryCommand, kAnyTranslator, true,
     "the module to load (default: the one beside\n"
     "or installed with this program)"},
    {OptionId::MailRules, 0, "mail-rules", nullptr, Bit(CommandId::Run), kAnyTranslator, true,
     "apply the mail program's rules, as its\n"
     "module does, and keep their CR LF in the\n"
     "result (older name: --crlf)"},
    {OptionId::MailRules, 0, "crlf", nullptr, Bit(CommandId::Run), kAnyTranslator, false, ""},
    {OptionId::Flowed, 0, "flowed", nullptr, Bit(CommandId::Run), kLeftAligners, true,
     "Left Align and Reformat Paragraph (left):\n"
     "read and write the text as format=flowed\n"
     "(RFC 3676, DelSp=No) under the text rules"},
    {OptionId::Encoding, 0, "encoding", "WHICH", Bit(CommandId::Run), kAnyTranslator, true,
     "under the text rules, count columns in\n"
     "UTF-8 display cells (utf-8) or in bytes\n"
     "(bytes); the default follows the locale"},
    {OptionId::Number, 0, "number", "N", Bit(CommandId::Run), Bit(TranslatorDialog::Number), true,
     "type N into the number prompt and press OK"},
    {OptionId::Cancel, 0, "cancel", nullptr, Bit(CommandId::Run) | Bit(CommandId::Config), kWithDialog, true,
     "press Cancel (or Close) instead of OK (or\n"
     "Reformat). Natively, with no terminal\n"
     "and no answers, a number prompt cancels\n"
     "and Reformat Paragraph goes on with the\n"
     "options its dialog shows, and says which"},
    {OptionId::LeftMargin, 0, "left-margin", "N", Bit(CommandId::Run) | Bit(CommandId::Config), kMarginTakers,
     true, "Left, Right and Center Align: the left\n"
     "margin for this run, nothing stored; in\n"
     "the options dialog: typed into its Left\n"
     "Margin"},
    {OptionId::RightMargin, 'w', "right-margin", "N", Bit(CommandId::Run) | Bit(CommandId::Config),
     kMarginTakers, true, "the right margin, the same two ways\n"
     "(also --width=N)"},
    {OptionId::RightMargin, 0, "width", "N", Bit(CommandId::Run) | Bit(CommandId::Config), kMarginTakers, false,
     ""},
    {OptionId::HangingIndent, 0, "hanging-indent", "N", Bit(CommandId::Run) | Bit(CommandId::Config),
     kMarginTakers, true, "the hanging indent at column N, the same\n"
     "two ways (in the dialog: Hanging Indent\n"
     "ticked, N typed into its field)"},
    {OptionId::NoHangingIndent, 0, "no-hanging-indent", nullptr, Bit(CommandId::Run) | Bit(CommandId::Config),
     kMarginTakers, true, "no hanging indent, the same two ways (in\n"
     "the dialog: Hanging Indent cleared)"},
    {OptionId::Align, 0, "align", "WHERE", Bit(CommandId::Run) | Bit(CommandId::Config),
     Bit(TranslatorDialog::Options), true, "choose the alignment: left, right or\n"
     "center"},
    {OptionId::Save, 0, "save", nullptr, Bit(CommandId::Run) | Bit(CommandId::Config),
     Bit(TranslatorDialog::Options), true, "press Save (stores the options in\n"
     "tidewick.ini) before Reformat or Close"},
    {OptionId::Show, 0, "show", nullptr, Bit(CommandId::Config), kAnyTranslator, true,
     "print the settings as the module reads them"},
};

const CommandRow* FindCommand(CommandId id) {
    for (const CommandRow& c : kCommands)
        if (c.Id == id) return &c;
    return nullptr;
}

// Exact, case-sensitive match on the command word.
const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow& c : kCommands)
        if (name == c.Name) return &c;
    return nullptr;
}

// The first row with the Id wins, so the listed name comes before its alias: RightMargin gives
// "right-margin" even when --width was typed. With no matching row, the Help row is returned.
const OptionRow& Row(OptionId id) {
    for (const OptionRow& o : kOptions)
        if (o.Id == id) return o;
    return kOptions[0];
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string LongName(OptionId id) { return std::string("--") + Row(id).Long; }

// Appends a "did you mean" clause when Nearest finds a candidate, and nothing otherwise.
std::string Suggestion(const std::vector<std::string>& candidates, const std::string& wanted) {
    const auto near = Nearest(candidates, wanted);
    return near ? "; did you mean " + Quoted(*near) + "?" : "";
}

std::string UnknownCommand(const std::string& name) {
    std::vector<std::string> names;
    for (const CommandRow& c : kCommands) names.push_back(c.Name);
    return "unknown command " + Quoted(name) + Suggestion(names, name);
}

// Whether a value can be typed whole into a dialog's one-line field: no line
// break, and no more than the read-back takes. Any other text is typed as it
// stands and the dialog judges it.
bool TypeableInField(const OptionRow& row, const std::string& value, std::string& error) {
    // Rejects CR or LF anywhere in the value, and values longer than kFieldTextLimit.
    const std::string name = std::string("'--") + row.Long + "'";
    if (value.find_first_of("\r\n") != std::string::npos) {
        error = "invalid value for " + name + ": a line break cannot be typed into the field";
        return false;
    }
    if (value.size() > kFieldTextLimit) {
        error = "invalid value for " + name + ": longer than the " + std::to_string(kFieldTextLimit) +
                " characters the field takes";
        return false;
    }
    return true;
}

// Whether the dialog's read-back takes a value, judged by the module's own
// rule and range before any dialog runs: a refused value would otherwise
// bring the dialog's message, and the options dialog's Save would store it.
//   "--right-margin 400: not an integer between 0 and 300"
bool AcceptedByField(const OptionRow& row, const std::string& value, std::string& error) {
    // Quotes the value when it is empty or holds a space or tab. For example, "4 0" given to
    // --left-margin gives "--left-margin '4 0': not an integer between ...".
    if (FieldAccepts(ParseIntField(value), kFieldMin, kFieldMax)) return true;
    const bool plain = !value.empty() && value.find_first_of(" \t") == std::string::npos;
    error = std::string("--") + row.Long + " " + (plain ? value : Quoted(value)) + ": not an integer between " +
            std::to_string(kFieldMin) + " and " + std::to_string(kFieldMax);
    return false;
}

// Stores an option's value in line; false with error for a value it refuses.
bool Apply(const OptionRow& row, const std::string& value, CommandLine& line, std::string& error) {
    // The first switch runs the field checks on the four numeric answers, typeable first, so a
    // line break gets its own message. The second switch stores the value. A repeated option
    // overwrites its earlier value, so the last one wins.
    DialogAnswers& answers = line.Answers;
    switch (row.Id) {
        case OptionId::Number:
        case OptionId::LeftMargin:
        case OptionId::RightMargin:
        case OptionId::HangingIndent:
            if (!TypeableInField(row, value, error) || !AcceptedByField(row, value, error)) return false;
            break;
        default: break;
    }
    switch (row.Id) {
        case OptionId::Help: line.Help = true; break;
        case OptionId::Version: line.Version = true; break;
        case OptionId::ConfigDir: line.ConfigDir = value; break;
        case OptionId::Plugin: line.PluginPath = value; break;
        case OptionId::MailRules: line.MailRules = true; break;
        case OptionId::Encoding:
            // Only these exact spellings are taken. "Utf-8", for example, is refused with a
            // suggestion.
            if (value == "utf-8" || value == "UTF-8") line.Encoding = ColumnEncoding::Utf8;
            else if (value == "bytes") line.Encoding = ColumnEncoding::Bytes;
            else {
                error = "invalid value " + Quoted(value) + " for '--encoding': utf-8 or bytes" +
                        Suggestion({"utf-8", "bytes"}, value);
                return false;
            }
            break;
        case OptionId::Number: answers.Number = value; break;
        case OptionId::Cancel: answers.Cancel = true; break;
        case OptionId::LeftMargin: answers.LeftMargin = value; break;
        case OptionId::RightMargin: answers.RightMargin = value; break;
        case OptionId::HangingIndent: answers.HangingIndent = value; break;
        case OptionId::NoHangingIndent: answers.NoHangingIndent = true; break;
        case OptionId::Save: answers.Save = true; break;
        case OptionId::Show: line.Show = true; break;
        // --flowed stores nothing here, and is seen later only through Given.
        case OptionId::Flowed: break;
        case OptionId::Align:
            if (value == AlignWord(AlignType::Left)) answers.Align = AlignType::Left;
            else if (value == AlignWord(AlignType::Right)) answers.Align = AlignType::Right;
            else if (value == AlignWord(AlignType::Center)) answers.Align = AlignType::Center;
            else {
                error = "invalid value " + Quoted(value) + " for '--align': left, right or center" +
                        Suggestion({kWordAlignLeft, kWordAlignRight, kWordAlignCenter}, value);
                return false;
            }
            break;
    }
    // Given records each Id once, in the order first seen. --crlf and --mail-rules share an Id and
    // count as one.
    if (!line.Has(row.Id)) line.Given.push_back(row.Id);
    return true;
}

// Reads the value of row when it takes one: from inline (after '=') or the
// next argument. False with error when it is missing or not wanted.
bool TakeValue(const OptionRow& row, const std::string& shownName, const std::optional<std::string>& inlineValue,
               const std::vector<std::string>& args, std::size_t& i, std::string& value, std::string& error) {
    // Flag options refuse an inline value. A value option takes an inline value even when it is
    // empty, as in "--plugin=".
    if (row.Value == nullptr) {
        if (inlineValue) {
            error = "option " + Quoted(shownName) + " takes no value";
            return false;
        }
        return true;
    }
    if (inlineValue) {
        value = *inlineValue;
        return true;
    }
    if (i + 1 >= args.size()) {
        error = "option " + Quoted(shownName) + " needs a value (" + row.Value + ")";
        return false;
    }
    // Advancing i makes the caller's loop skip the value. The next argument is taken even if it
    // starts with '-', so "--left-margin -3" gives "-3".
    value = args[++i];
    return true;
}

bool ParseLong(const std::vector<std::string>& args, std::size_t& i, CommandLine& line, std::string& error) {
    const std::string& arg = args[i];
    const std::size_t eq = arg.find('=');
    // "--width=72" gives the name "width" and the inline value "72". With no '=', the name is the
    // rest of the argument.
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const std::optional<std::string> inlineValue =
        eq == std::string::npos ? std::nullopt : std::optional<std::string>(arg.substr(eq + 1));
    // Only exact long names match, unlisted aliases included. Prefixes are not taken as
    // abbreviations.
    for (const OptionRow& row : kOptions) {
        if (name != row.Long) continue;
        std::string value;
        return TakeValue(row, "--" + name, inlineValue, args, i, value, error) && Apply(row, value, line, error);
    }
    // Suggestions come only from listed names, so an alias is never offered.
    std::vector<std::string> names;
    for (const OptionRow& row : kOptions)
        if (row.Listed) names.push_back(std::string("--") + row.Long);
    error = "unrecognized option " + Quoted("--" + name) + Suggestion(names, "--" + name);
    return false;
}

// A cluster of short options, -hV; the last may take a value, -xVALUE or -x VALUE.
bool ParseShort(const std::vector<std::string>& args, std::size_t& i, CommandLine& line, std::string& error) {
    const std::string arg = args[i];
    // Each character is a short option in its own right. A flag such as -h only sets its field, so
    // "-hV" sets both.
    for (std::size_t k = 1; k < arg.size(); ++k) {
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions)
            if (r.Short != 0 && r.Short == arg[k]) row = &r;
        if (row == nullptr) {
            error = "invalid option -- " + Quoted(std::string(1, arg[k]));
            return false;
        }
        std::string value;
        std::optional<std::string> rest;
        // A value option with characters after it takes them as its value: "-w72" gives "72". When
        // it ends the cluster, TakeValue uses the next argument instead, as in "-hw 72".
        if (row->Value != nullptr && k + 1 < arg.size()) rest = arg.substr(k + 1);
        if (!TakeValue(*row, std::string("-") + row->Short, rest, args, i, value, error) ||
            !Apply(*row, value, line, error))
            return false;
        // The rest of the cluster was the value, so no more options follow.
        if (rest) break;
    }
    return true;
}

bool CheckCommand(CommandLine& line, std::string& error) {
    // The topic of "help X" is checked before the --help and --version exit, so an unknown X fails
    // even with -h.
    if (line.Command == CommandId::Help && line.Operands.size() == 1) {
        const CommandRow* topic = FindCommand(line.Operands[0]);
        if (topic == nullptr) {
            error = UnknownCommand(line.Operands[0]);
            return false;
        }
        line.HelpTopic = topic->Id;
    }
    // --help and --version skip every later check, including the one for a missing command.
    if (line.Help || line.Version) return true;
    if (line.Command == CommandId::None) {
        error = "no command given";
        return false;
    }
    // Command was set from a row of kCommands, so FindCommand finds it here.
    const CommandRow& command = *FindCommand(line.Command);
    // For example, "run" with no operands gives "run takes TRANSLATOR [INPUT [OUTPUT]]". With four
    // operands it adds "; unexpected" and quotes the fourth, at index MaxOperands.
    if (line.Operands.size() < command.MinOperands || line.Operands.size() > command.MaxOperands) {
        error = std::string(command.Name) + (command.MaxOperands == 0 ? " takes no operands"
                                                                      : std::string(" takes ") + command.Operands);
        if (line.Operands.size() > command.MaxOperands)
            error += "; unexpected " + Quoted(line.Operands[command.MaxOperands]);
        return false;
    }
    // Each given option must list this command. --show with run, for example, fails here.
    for (OptionId id : line.Given) {
        if ((Row(id).Commands & Bit(line.Command)) == 0) {
            error = "option " + Quoted(LongName(id)) + " does not apply to " + Quoted(command.Name);
            return false;
        }
    }
    if (line.Show && line.HasAnswers()) {
        error = "option '--show' takes no dialog answers";
        return false;
    }
    if (line.Has(OptionId::Flowed) && line.MailRules) {
        error = "options '--flowed' and '--mail-rules' exclude each other";
        return false;
    }
    // --flowed fails only when --align names something other than left. With no --align, it
    // passes.
    if (line.Has(OptionId::Flowed) && line.Answers.Align && *line.Answers.Align != AlignType::Left) {
        error = "option '--flowed' needs '--align=left'";
        return false;
    }
    if (line.Answers.HangingIndent && line.Answers.NoHangingIndent) {
        error = "options '--hanging-indent' and '--no-hanging-indent' exclude each other";
        return false;
    }
    return true;
}

// Writes head, then text starting at column, and each LF in text starts a new line padded to
// column. A head that would leave under two spaces gets a line to itself. For example, "
// --hanging-indent=N" is 24 bytes, and 24 + 2 > 24, so its help starts on the next line.
void AppendWrapped(std::string& out, std::size_t column, const std::string& head, const char* text) {
    std::string line = head;
    if (line.size() + 2 > column) {
        out += line + "\n";
        line.clear();
    }
    line.resize(column, ' ');
    for (const char* p = text; *p != '\0'; ++p) {
        line += *p;
        if (*p == '\n') {
            out += line;
            line.assign(column, ' ');
        }
    }
    out += line + "\n";
}

// Writes the rows that are listed and that fit any command in the commands mask.
void AppendOptions(std::string& out, unsigned commands) {
    for (const OptionRow& row : kOptions) {
        if (!row.Listed || (row.Commands & commands) == 0) continue;
        std::string head = row.Short != 0 ? std::string("  -") + row.Short + ", " : std::string("      ");
        head += std::string("--") + row.Long;
        if (row.Value != nullptr) head += std::string("=") + row.Value;
        AppendWrapped(out, 24, head, row.Help);
    }
}

// Shown only in the general help and in the help for run.
const char kTranslatorHelp[] =
    "TRANSLATOR is an id (2), a name (\"Left Align\") or a short name (left-align),\n"
    "in any case; 'tidewick list' shows them all.\n";


}  // namespace

bool CommandLine::Has(OptionId option) const {
    return std::find(Given.begin(), Given.end(), option) != Given.end();
}

// Any given option that needs a translator counts as a dialog answer, except --flowed. So --show
// fails with --left-margin but is fine with --plugin.
bool CommandLine::HasAnswers() const {
    // --flowed says how the text reads, not what a dialog is told.
    for (OptionId id : Given)
        if (id != OptionId::Flowed && Row(id).Dialogs != kAnyTranslator) return true;
    return false;
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    // Starts from a fresh CommandLine, so nothing left from an earlier parse remains.
    line = CommandLine{};
    bool optionsEnded = false;
    // Options may come before or after the command. After "--", every argument is a command or an
    // operand. A lone "-" is no option and becomes an operand, so it names standard input or
    // output.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            if (!ParseLong(args, i, line, error)) return false;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (!ParseShort(args, i, line, error)) return false;
        } else if (line.Command == CommandId::None) {
            const CommandRow* command = FindCommand(arg);
            if (command == nullptr) {
                error = UnknownCommand(arg);
                return false;
            }
            line.Command = command->Id;
        } else {
            line.Operands.push_back(arg);
        }
    }
    return CheckCommand(line, error);
}

// Empty when every given option fits the translator. Otherwise the message names the first one, in
// the order the options were given.
std::string CheckOptionsFor(const CommandLine& line, std::int32_t translatorId, const std::string& translatorName) {
    const unsigned translator = TranslatorBits(translatorId);
    for (OptionId id : line.Given) {
        const unsigned needs = Row(id).Dialogs;
        if (needs != kAnyTranslator && (needs & translator) == 0)
            return "option " + Quoted(LongName(id)) + " does not apply to " + Quoted(translatorName);
    }
    return "";
}

// Marks in given which margins were given for this run. The values are not checked again, since
// Apply already took only values the fields accept. --no-hanging-indent sets HangingOn to 0 and
// leaves HangingIndent at its default.
void RunMarginsOf(const CommandLine& line, std::int32_t& given, MarginValues& values) {
    const DialogAnswers& a = line.Answers;
    given = 0;
    values = MarginValues{};
    // The parser took only values the fields' read-back takes.
    if (a.LeftMargin) {
        given |= kRunLeftMargin;
        values.LeftMargin = ParseIntField(*a.LeftMargin).Value;
    }
    if (a.RightMargin) {
        given |= kRunRightMargin;
        values.RightMargin = ParseIntField(*a.RightMargin).Value;
    }
    if (a.HangingIndent || a.NoHangingIndent) {
        given |= kRunHanging;
        values.HangingOn = a.HangingIndent ? 1 : 0;
        if (a.HangingIndent) values.HangingIndent = ParseIntField(*a.HangingIndent).Value;
    }
}

// A command with a row gets its own usage, summary and options. CommandId::None, or any command
// without a row, gets the general help: the commands, every option, the notes and the exit
// statuses.
std::string HelpText(CommandId command) {
    std::string out;
    if (const CommandRow* row = FindCommand(command)) {
        out += std::string("usage: tidewick ") + row->Name + " [OPTION]..." +
               (*row->Operands != '\0' ? std::string(" ") + row->Operands : "") + "\n\n";
        AppendWrapped(out, 2, "", row->Summary);
        out += "\noptions:\n";
        AppendOptions(out, Bit(command));
        // run alone adds the notes on naming translators and on line ends.
        if (command == CommandId::Run) out += std::string("\n") + kTranslatorHelp + "\n" + LineEndHelp();
        out += std::string("\n") + ConfigDirHelp();
        return out;
    }
    out += "usage: tidewick [OPTION]... COMMAND [ARG]...\n"
           "Runs the translators of the Tidewick plug-in module on text, as a mail\n"
           "program does.\n\ncommands:\n";
    for (const CommandRow& row : kCommands) {
        AppendWrapped(out, 34, std::string("  ") + row.Name + (*row.Operands != '\0' ? " " : "") + row.Operands,
                      row.Summary);
    }
    out += "\noptions, before or after the command:\n";
    AppendOptions(out, kEveryCommand);
    out += std::string("\n") + kTranslatorHelp + "\n" + LineEndHelp() + "\n" + ConfigDirHelp() + "\nexit status:\n";
    // Codes are written at column 7 with their meaning beside them. A longer code would push its
    // meaning to the next line.
    for (const ExitStatusRow& row : kExitStatuses) AppendWrapped(out, 7, "  " + std::to_string(row.Code), row.Meaning);
    return out;
}

}  // namespace tidewick::host
