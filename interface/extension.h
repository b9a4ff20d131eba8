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

// How the text rules count a text's columns: one byte a column, or UTF-8
// characters in display cells (and the bullet and the ANSI side of the code
// pages in UTF-8).
enum class ColumnEncoding : std::int32_t {
    Bytes = 0,
    Utf8 = 1,
};

// The text rules' own part of a call: what the host asks, and what the
// module found.
struct TextRulesOptions {
    ColumnEncoding Encoding;      // in
    // out: 1 when Encoding is Utf8, the input is read as UTF-8 (every
    // translator but OEM to ANSI, which reads code page 437) and is not
    // well-formed; else 0
    std::int32_t NotValidUtf8;
    // in: 1 when a text that holds a CR is to be translated as
    // ems_translate_file translates it (the mail program's rules and bytes,
    // its CR LF kept), so that a caller need not read the text first to
    // choose; 0 for the text rules whatever the text holds (they read LF
    // and CR LF alike). The text rules stream the text, so the choice is
    // made on its first MiB: a CR only after it gets the text rules.
    std::int32_t MailRulesForCr;
    // out, once the input is read: 1 when its text (the bytes before any
    // NUL) holds a CR, else 0; and the offset of the NUL that ended it, -1
    // when there was none
    std::int32_t HeldCr;
    std::int64_t FirstNul;
};

// What tidewick_translate_fd returns for an input that holds a NUL byte:
// not a text (the exit status EX_DATAERR names the same thing).
constexpr ResultCode kResultNotText = static_cast<ResultCode>(65);

// Which rules a descriptor's text is translated under.
enum class TextCallRules : std::int32_t {
    // The text rules, streamed, whatever the text holds: LF and CR LF both
    // end a line, the result's line ends are written as the text's first
    // one, and a lone CR is an ordinary byte of its line.
    Text = 0,
    // The mail program's rules, the text read whole. A text without any CR
    // has each LF read as CR LF, its result's line ends LF unless KeepCrLf;
    // a text with a CR is translated as it is, CR LF kept.
    Mail = 1,
};

// The four values of the options dialog's margins.
struct MarginValues {
    std::int32_t LeftMargin;
    std::int32_t RightMargin;
    std::int32_t HangingIndent;
    std::int32_t HangingOn;  // 1 on, 0 off
};

// Which of TextCall::RunMargins stand for the run (TextCall::RunGiven).
constexpr std::int32_t kRunLeftMargin = 1;
constexpr std::int32_t kRunRightMargin = 2;
// HangingOn, and with it on HangingIndent; off keeps the stored column,
// which the check of contradicting margins still reads.
constexpr std::int32_t kRunHanging = 4;

// One translation from a descriptor to a descriptor, with the dialogs,
// settings and results of tidewick_translate_text_file.
struct TextCall {
    std::int32_t InputFd;     // in: read to its end or its first NUL; never closed
    std::int32_t OutputFd;    // in: written as the result is made; never closed
    TextCallRules Rules;      // in
    ColumnEncoding Encoding;    // in: how the text rules count columns
    std::int32_t KeepCrLf;    // in: 1 keeps CR LF in the result of the mail rules on a text without CR
    // out:
    std::int32_t RulesApplied;  // the call's Rules (TextCallRules' values): the choice is the caller's
    std::int32_t HeldCr;        // 1 when the text read holds a CR
    std::int64_t FirstNul;      // the offset of the first NUL byte, -1 when none was read
    std::int32_t NotValidUtf8;  // as TextRulesOptions::NotValidUtf8
    std::int32_t InputError;    // errno when reading the input failed, else 0
    // errno when writing the result failed (EPIPE, ENOSPC, EFBIG...), else
    // 0. A pipe without a reader gives EPIPE only where SIGPIPE is ignored.
    std::int32_t OutputError;
    // Null, or lines each ending in LF for the host to show as warnings:
    // margins the module reset for the run and why, a stored value that is
    // not an integer and the number taken, a settings file it could not
    // read. Freed with ems_free.
    char* Notes;
    // in: margins for this run in place of the stored ones, for Left, Right
    // and Center Align under either rules; nothing is stored. Each counts
    // only with its bit in RunGiven (kRunLeftMargin...); 0 takes every one
    // stored. Reformat Paragraph takes its dialog's instead. A value the
    // dialogs' fields refuse (outside kFieldMin..kFieldMax) fails the call
    // before anything is read or written: ResultFailed, and a note naming it.
    //   RunGiven = kRunRightMargin, RunMargins.RightMargin = 72: "-w 72"
    std::int32_t RunGiven;
    MarginValues RunMargins;
    // out: the options Reformat Paragraph's dialog was left with when
    // Reformat was chosen, as the reflow takes them before any reset of
    // contradicting margins: DialogAlign is AlignType's value. DialogAlign
    // 0 (and the margins 0) when no dialog ended with Reformat.
    std::int32_t DialogAlign;
    MarginValues DialogOptions;
    // in: 1 reads and writes the text as format=flowed (DelSp=No) under the
    // text rules, for Left Align and Reformat Paragraph left-aligned; the
    // others ignore it, with a note. 0 otherwise.
    std::int32_t Flowed;
};

// The console answers' entry point, as the host holds it.
using ConsoleAnswerFunction = void (*)(const ConsoleAnswer* answers, std::int32_t count);
constexpr char kConsoleAnswerName[] = "tidewick_console_answer";

// ems_translate_file's call, with options last, under the text rules: lines
// end in LF or CR LF, and the result's line ends are written as the text's
// first one. Null options count bytes.
//   TranslateTextFile(nullptr, &info, &in, nullptr, &out, &status, &options)
using TextTranslateFile = std::int32_t (*)(void*, TranslatorInfo*, DataFile*, void*, DataFile*, ResultStatus*,
                                           TextRulesOptions*);
constexpr char kTextTranslateFileName[] = "tidewick_translate_text_file";

// The translation of translator info->Id from call->InputFd to
// call->OutputFd: ResultOk, kResultNotText when the input holds a NUL
// (nothing more is written; nothing at all when the NUL stands in the first
// MiB), or ems_translate_file's codes, status as it fills it. Every out
// field of call is set, whatever the result.
//   TranslateFd(&info, &call, &status)
using TranslateFdFunction = std::int32_t (*)(TranslatorInfo*, TextCall*, ResultStatus*);
constexpr char kTranslateFdName[] = "tidewick_translate_fd";

}  // namespace tidewick

#ifndef _WIN32
extern "C" {

EMS_EXPORT void tidewick_console_answer(const tidewick::ConsoleAnswer* answers, std::int32_t count);
EMS_EXPORT std::int32_t tidewick_translate_text_file(void* host1, tidewick::TranslatorInfo* info,
                                                     tidewick::DataFile* input, void* host2,
                                                     tidewick::DataFile* output, tidewick::ResultStatus* status,
                                                     tidewick::TextRulesOptions* options);
EMS_EXPORT std::int32_t tidewick_translate_fd(tidewick::TranslatorInfo* info, tidewick::TextCall* call,
                                              tidewick::ResultStatus* status);

}  // extern "C"
#endif
