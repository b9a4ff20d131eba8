// One translation from input file to output file: the body of
// ems_translate_file, and the steps it is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "interface/operation.h"
#include "interface/settings_keys.h"
#include "interface/text_rules.h"
#include "plugin/records.h"
#include "transforms/align.h"
#include "transforms/codepage.h"
#include "transforms/text_sink.h"
#include "transforms/utf8.h"
#include "ui/dialogs.h"

namespace tidewick {

// The formatting values travel as the reflow's Margins: of the stored HI
// only whether it is exactly 1 matters, to the reflow and to the driver alike.

// Contradicting margins (RM <= LM or RM <= HGI, compared signed) become
// 0, 78, 0 for this run; HangOn is kept and takes no part.
//   CheckMargins({80, 78, 0, false}) == {0, 78, 0, false}
//   CheckMargins({-5, 60, 0, true}) == {-5, 60, 0, true}
Margins CheckMargins(Margins m);

// LeftMargin, RightMargin and HangingIndent (defaults 0, 78, 0), checked,
// then HI (default 0), read in that order from the settings file at path.
Margins LoadFormatting(const std::string& settingsPath);

enum class InputStatus { Ok, OpenFailed, ReadFailed, OutOfMemory };

// The text of an input file, in a buffer that is never zero-filled: only the
// bytes read into it belong to the text, and nothing else is ever looked at.
class InputText {
public:
    std::string_view View() const { return std::string_view(data_.get(), size_); }
    std::size_t Size() const { return size_; }

    // Where at least n more bytes may be written after the text; a full
    // buffer moves to one of at least twice its size. Throws std::bad_alloc,
    // or std::length_error beyond what an allocation can be asked for.
    char* Room(std::size_t n);
    // The n bytes written at Room() now belong to the text.
    void Grow(std::size_t n) { size_ += n; }
    // The text cut to its first n bytes.
    void Cut(std::size_t n) { size_ = n < size_ ? n : size_; }
    // Empty, its buffer freed.
    void Clear();

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// What reading an input found beside its text.
struct InputFacts {
    bool HeldCr = false;         // the text holds a CR
    std::int64_t FirstNul = -1;  // where the NUL that ended the text stood; -1: none
};

// The bytes of the file before its first NUL. A missing file is created
// empty, as the host expects; an existing one is never changed. A pipe, a
// FIFO or a device is read to its end (or to its first NUL). A directory is
// OpenFailed; an error while reading is ReadFailed; a size beyond what
// memory holds is OutOfMemory. text is empty unless the result is Ok. facts,
// when given, are learned on the way, each piece searched while it is fresh.
//   "a\r\nb\0c" -> text "a\r\nb", facts {true, 4}
InputStatus ReadInputText(const char* fileName, InputText& text, InputFacts* facts = nullptr);

enum class OutputStatus { Ok, OpenFailed, WriteFailed };

// The prompt that operation asks its number with, if any.
std::optional<NumberPromptMode> PromptModeFor(Operation operation);

// What a translation runs with, besides its files.
struct DriverContext {
    std::string SettingsPath;
    Dialogs* Ui;                          // null: no dialogs in this build
    const CodePageConversion* CodePages;
    // Unix: the output keeps the result's LF line ends.
    TextRules Rules = TextRules::Mail;
    // With the Unix rules: how columns are counted.
    TextEncoding Encoding = TextEncoding::Bytes;
    // With the Unix rules: a text that holds a CR is translated under the
    // mail program's rules and bytes instead, as ems_translate_file would.
    bool MailRulesForCr = false;
};

// What a translation found on the way, for a caller that asks.
struct TranslationReport {
    // With the Unix rules and TextEncoding::Utf8: whether the input is not
    // well-formed UTF-8, once it is read (never for OEM to ANSI, whose input
    // is code page 437); false otherwise.
    bool NotValidUtf8 = false;
    // What reading the input found, once it is read; looked for only under
    // the Unix rules.
    InputFacts Facts;
};

// Runs translator translatorId from inputName to outputName. On success
// output.Mime gets a new "text"/"plain" record; status, when given, is
// written only on the "File I/O Error" and "Out of Memory" failures; report,
// when given, gets what the translation found (TranslationReport), the
// facts even when it fails later. Throws std::bad_alloc when memory runs out
// mid-way; the export catches it.
ResultCode TranslateFile(std::int32_t translatorId, const char* inputName, const char* outputName,
                         DataFile& output, ResultStatus* status, const DriverContext& context,
                         TranslationReport* report = nullptr);

// Writes a reported failure into status when the host gave one.
void ReportFailure(ResultStatus* status, const char* text, std::int32_t code);

}  // namespace tidewick
