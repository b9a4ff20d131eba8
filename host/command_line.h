// The command line, GNU style: options before or after the command and its
// operands, --opt=value or --opt value, -- to end the options. One table of
// options serves the parser, the checks of where an option applies and the
// help texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "interface/catalogue.h"
#include "interface/extension.h"

namespace tidewick::host {

enum class CommandId { None, Help, List, Run, Config };

enum class OptionId {
    Help,
    Version,
    ConfigDir,
    Plugin,
    MailRules,
    Encoding,
    Number,
    Cancel,
    LeftMargin,
    RightMargin,
    HangingIndent,
    NoHangingIndent,
    Align,
    Save,
    Show,
    Flowed,
};

// Answers to the module's dialogs given on the command line. They are meant
// to reach a dialog as typed text and pressed buttons, so the numbers stay
// text here; the parser has refused any that the dialogs' read-back would
// refuse (settings/field_text.h), so a dialog takes every one it is given.
// The margins stand for one run of the reflows without a dialog as well
// (RunMarginsOf).
struct DialogAnswers {
    std::optional<std::string> Number;         // --number: typed into the number prompt
    bool Cancel = false;                       // --cancel: Cancel (or Close) instead of OK (or Reformat)
    std::optional<std::string> LeftMargin;     // --left-margin
    std::optional<std::string> RightMargin;    // --right-margin
    std::optional<std::string> HangingIndent;  // --hanging-indent: also ticks the check box
    bool NoHangingIndent = false;              // --no-hanging-indent: clears the check box
    std::optional<AlignType> Align;            // --align
    bool Save = false;                         // --save: Save before Reformat
};

struct CommandLine {
    CommandId Command = CommandId::None;
    std::vector<std::string> Operands;  // what follows the command, options taken out
    CommandId HelpTopic = CommandId::None;  // for "help COMMAND"
    bool Help = false;
    bool Version = false;
    bool MailRules = false;
    bool Show = false;
    std::optional<std::string> ConfigDir;
    std::optional<std::string> PluginPath;
    std::optional<ColumnEncoding> Encoding;  // --encoding; otherwise the locale decides
    DialogAnswers Answers;
    std::vector<OptionId> Given;  // each option given, once, in the order first given

    bool Has(OptionId option) const;
    // True when any dialog answer was given.
    bool HasAnswers() const;
};

// Parses the arguments that follow the program's name. False on wrong usage,
// with error the message (without the program's name).
//   {"run", "2", "in.txt", "--crlf"}       -> Run {"2", "in.txt"}, MailRules
//   {"--config-dir=d", "list"}             -> List, ConfigDir "d"
//   {"run", "2", "--", "--in"}             -> Run {"2", "--in"}
//   {"list", "--crlf"}                     -> false: "option '--mail-rules' does not apply to 'list'"
//   {"config", "--left-margin", "400"}     -> false: "--left-margin 400: not an integer between 0 and 300"
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// The usage error for the first option given that does not apply to
// translator translatorId: the dialog answers to the translators that show
// their dialog, the margins also to those that read the stored margins
// (ReadsStoredMargins); empty when every option applies.
//   run left-align --right-margin 72  -> ""
//   run left-align --save              -> "option '--save' does not apply to 'Left Align'"
std::string CheckOptionsFor(const CommandLine& line, std::int32_t translatorId, const std::string& translatorName);

// The margins of line for one run of a translator that reads the stored
// margins: which are given (TextCall::RunGiven's bits) and their values.
//   --right-margin 72           -> given kRunRightMargin, RightMargin 72
//   --hanging-indent 4          -> given kRunHanging, HangingIndent 4, HangingOn 1
void RunMarginsOf(const CommandLine& line, std::int32_t& given, MarginValues& values);

// The help of command, or the program's help for CommandId::None.
std::string HelpText(CommandId command);

}  // namespace tidewick::host
