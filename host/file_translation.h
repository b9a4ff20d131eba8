// One translation from what the user named to what the user named, the
// platform's way. Natively the host opens both with ordinary open(2)
// semantics and hands the module descriptors; on Windows it hands the DLL
// files, as the mail program does. Either way nothing named is emptied
// before the result is whole.
#pragma once

#include <cstdint>
#include <string>

#include "host/dialog_script.h"
#include "host/plugin_host.h"
#include "interface/extension.h"

namespace tidewick::host {

struct FileJob {
    std::int32_t TranslatorId = 0;
    std::string InputPath = "-";   // "-": standard input, as it is
    std::string OutputPath = "-";  // "-": standard output
    const DialogScript* Script = nullptr;  // answers to its dialog; null asks the user
    TextCallRules Rules = TextCallRules::Text;  // natively; the DLL has the mail program's rules alone
    ColumnEncoding Encoding = ColumnEncoding::Bytes;
    bool KeepCrLf = false;
    // Margins for this run of a reflow that reads the stored ones
    // (TextCall::RunGiven and RunMargins); natively only.
    std::int32_t RunGiven = 0;
    MarginValues RunMargins{};
    // The text read and written as format=flowed (TextCall::Flowed); natively only.
    bool Flowed = false;
};

// What the module said and found.
struct FileOutcome {
    std::int32_t Result = ResultFailed;  // its result code; kResultNotText for a NUL byte
    std::string Error;                   // its error text and code, when it gave one
    TextCallRules RulesApplied = TextCallRules::Mail;
    std::int64_t FirstNul = -1;
    bool NotValidUtf8 = false;
    std::string Notes;  // lines, each ending in LF, for the host to show as warnings
    // Natively, the options Reformat Paragraph's dialog was left with
    // (TextCall::DialogAlign and DialogOptions); DialogAlign 0 for none.
    std::int32_t DialogAlign = 0;
    MarginValues DialogOptions{};
};

// Runs job through the module, the result put in place only when the
// module returns ResultOk. 0 when the module was called (outcome says how
// it went) and, if it succeeded, its result is where it belongs; otherwise
// the host's exit status, its message already said ("in.txt: Permission
// denied", "out.txt: File too large").
int TranslateFiles(PluginHost& host, const FileJob& job, FileOutcome& outcome);

}  // namespace tidewick::host
