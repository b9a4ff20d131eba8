// The native module's extension of the interface, which the mail program
// knows nothing of: what only the native module and the host share. Two
// more entry points, the records they take, and the names the host looks
// them up by. The DLL has neither: its dialogs are windows, and it keeps the
// mail program's rules and bytes.
#pragma once

#include <cstdint>

#include "interface/ems_exports.h"
#include "interface/ems_records.h"

namespace tidewick {

// The answers to the module's next dialogs, given as data, each one thing a
// person does to one control, so that no answer is ever read as a command.
// The forms are silent; their validation messages go to standard error.
// When the answers are used up with a dialog still open, the form ends at
// the close request. The module copies the answers; count -1 gives the
// forms back to the terminal.
//   {Type, IDC_NUMBER, "4"}, {Press, IDC_OK}   types 4 and presses OK
//   {SetCheck, IDC_HANGING_ON, 1}              ticks the box unless ticked
enum class ConsoleAnswerKind : std::int32_t {
    Type = 0,      // replace Control's text with Text, as it stands
    Press = 1,     // click Control
    SetCheck = 2,  // click Control unless its check mark already equals Checked
};

struct ConsoleAnswer {
    ConsoleAnswerKind Kind;
    std::int32_t Control;
    std::int32_t Checked;  // SetCheck: 1 ticked, 0 cleared
    const char* Text;      // Type: the text, NUL-terminated; otherwise null
};

// How the Unix rules count a text's columns: one byte a column, or UTF-8
// characters in display cells (and the bullet and the ANSI side of the code
// pages in UTF-8).
enum class UnixEncoding : std::int32_t {
    Bytes = 0,
    Utf8 = 1,
};

// The Unix rules' own part of a call: what the host asks, and what the
// module found.
struct UnixTextOptions {
    UnixEncoding Encoding;      // in
    // out: 1 when Encoding is Utf8, the input is read as UTF-8 (every
    // translator but OEM to ANSI, which reads code page 437) and is not
    // well-formed; else 0
    std::int32_t NotValidUtf8;
    // in: 1 when a text that holds a CR is to be translated as
    // ems_translate_file translates it (the mail program's rules and bytes,
    // its CR LF kept), so that a caller need not read the text first to
    // choose; 0 for the Unix rules whatever the text holds
    std::int32_t MailRulesForCr;
    // out, once the input is read: 1 when its text (the bytes before any
    // NUL) holds a CR, else 0; and the offset of the NUL that ended it, -1
    // when there was none
    std::int32_t HeldCr;
    std::int64_t FirstNul;
};

// The console answers' entry point, as the host holds it.
using ConsoleAnswerFunction = void (*)(const ConsoleAnswer* answers, std::int32_t count);
constexpr char kConsoleAnswerName[] = "tidewick_console_answer";

// ems_translate_file's call, with options last, for a text whose lines end
// in LF, under the Unix rules; the result's lines end in LF as well. Null
// options count bytes.
//   TranslateUnixFile(nullptr, &info, &in, nullptr, &out, &status, &options)
using UnixTranslateFile = std::int32_t (*)(void*, TranslatorInfo*, DataFile*, void*, DataFile*, ResultStatus*,
                                           UnixTextOptions*);
constexpr char kUnixTranslateFileName[] = "tidewick_translate_unix_file";

}  // namespace tidewick

#ifndef _WIN32
extern "C" {

EMS_EXPORT void tidewick_console_answer(const tidewick::ConsoleAnswer* answers, std::int32_t count);
EMS_EXPORT std::int32_t tidewick_translate_unix_file(void* host1, tidewick::TranslatorInfo* info,
                                                     tidewick::DataFile* input, void* host2,
                                                     tidewick::DataFile* output, tidewick::ResultStatus* status,
                                                     tidewick::UnixTextOptions* options);

}  // extern "C"
#endif
