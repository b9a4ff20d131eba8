// The eight exported entry points, as the host calls them: plain names,
// stdcall with 32-bit arguments on the 32-bit host. Host values are passed
// by the host and never read.
#pragma once

#include <cstdint>

#include "interface/ems_records.h"

#ifdef _WIN32
#define EMS_CALL __stdcall
#define EMS_EXPORT
#else
#define EMS_CALL
#define EMS_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

EMS_EXPORT std::int32_t EMS_CALL ems_plugin_version(std::int16_t* version);
EMS_EXPORT std::int32_t EMS_CALL ems_plugin_init(void* host1, void* host2, tidewick::MailConfig* config,
                                                 tidewick::PluginInfo* info);
EMS_EXPORT std::int32_t EMS_CALL ems_translator_info(void* host, tidewick::TranslatorInfo* info);
EMS_EXPORT std::int32_t EMS_CALL ems_can_translate(void* host1, tidewick::TranslatorInfo* info,
                                                   tidewick::DataFile* data, void* host2);
EMS_EXPORT std::int32_t EMS_CALL ems_translate_file(void* host1, tidewick::TranslatorInfo* info,
                                                    tidewick::DataFile* input, void* host2,
                                                    tidewick::DataFile* output, tidewick::ResultStatus* status);
EMS_EXPORT std::int32_t EMS_CALL ems_plugin_config(void* host1, void* host2);
EMS_EXPORT std::int32_t EMS_CALL ems_plugin_finish(void* host);
EMS_EXPORT std::int32_t EMS_CALL ems_free(void* block);

}  // extern "C"

// Pointer types for a host that loads the module at run time.
namespace tidewick {
using EmsPluginVersion = std::int32_t(EMS_CALL*)(std::int16_t*);
using EmsPluginInit = std::int32_t(EMS_CALL*)(void*, void*, MailConfig*, PluginInfo*);
using EmsTranslatorInfo = std::int32_t(EMS_CALL*)(void*, TranslatorInfo*);
using EmsCanTranslate = std::int32_t(EMS_CALL*)(void*, TranslatorInfo*, DataFile*, void*);
using EmsTranslateFile = std::int32_t(EMS_CALL*)(void*, TranslatorInfo*, DataFile*, void*, DataFile*, ResultStatus*);
using EmsPluginConfig = std::int32_t(EMS_CALL*)(void*, void*);
using EmsPluginFinish = std::int32_t(EMS_CALL*)(void*);
using EmsFree = std::int32_t(EMS_CALL*)(void*);

// The extra entry point of the native module, which the EMS-API lacks: the
// host hands it the answers to its next dialogs as data, each one thing a
// person does to one control, so that no answer is ever read as a command.
// The forms are silent; their validation messages go to standard error.
// When the answers are used up with a dialog still open, the form ends at
// the close request. The module copies the answers; count -1 gives the
// forms back to the terminal. The DLL has no such entry point: its dialogs
// are windows.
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

using ConsoleAnswerFunction = void (*)(const ConsoleAnswer* answers, std::int32_t count);
constexpr char kConsoleAnswerName[] = "tidewick_console_answer";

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

// The native module's other extra entry point: ems_translate_file's call,
// with options last, for a text whose lines end in LF, under the Unix rules;
// the result's lines end in LF as well. Null options count bytes. The DLL
// has none: it keeps the mail program's rules and bytes.
//   TranslateUnixFile(nullptr, &info, &in, nullptr, &out, &status, &options)
using UnixTranslateFile = std::int32_t (*)(void*, TranslatorInfo*, DataFile*, void*, DataFile*, ResultStatus*,
                                           UnixTextOptions*);
constexpr char kUnixTranslateFileName[] = "tidewick_translate_unix_file";
}  // namespace tidewick
