// One translation from an input to a result: the body of ems_translate_file
// and of the native entries (files or descriptors), and the steps it is made
// of.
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

// LeftMargin, RightMargin and HangingIndent (defaults 0, 78, 0), then HI
// (default 0), read in that order from the settings file at path, as stored.
Margins StoredMargins(const std::string& settingsPath);

// Margins given for one run in place of the stored ones, which stay as they
// are: each that is set.
struct GivenMargins {
    std::optional<std::int32_t> Left;
    std::optional<std::int32_t> Right;
    std::optional<bool> HangOn;
    std::optional<std::int32_t> Hanging;  // the column, given with HangOn on

    bool Any() const { return Left || Right || HangOn || Hanging; }
};

// stored with each given value in its place.
//   WithGiven({0, 78, 4, true}, {Right 72, HangOn false}) == {0, 72, 4, false}
Margins WithGiven(Margins stored, const GivenMargins& given);

// The first given value that the dialogs' fields would refuse (outside
// kFieldMin..kFieldMax), in the words of a note; empty when every one is
// within.
//   {Right 400} -> "RightMargin 400 given for this run is not an integer between 0 and 300; nothing translated"
std::string RefusedGivenMargin(const GivenMargins& given);

// StoredMargins, checked.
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
    // How many bytes Room() gives without moving the buffer.
    std::size_t Spare() const { return capacity_ - size_; }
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

// Where a translation's input comes from: an open file or a descriptor.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Up to n bytes (n > 0) into to: how many; 0 at the end or on a failure,
    // which Error() tells apart.
    virtual std::size_t Read(char* to, std::size_t n) = 0;
    // The errno of a failed read (EIO when the reason is unknown); 0 while
    // none has failed.
    virtual int Error() const = 0;
    // The bytes left to read of a regular file, which are then read with
    // one allocation; -1 for anything else.
    virtual std::int64_t RegularSize() const { return -1; }
};

// Where a translation's result goes: a named file, or a descriptor.
class ResultTarget {
public:
    virtual ~ResultTarget() = default;
    // Made ready once the translation is sure to run, before the first byte:
    // a named file is created or emptied only then. False when it cannot be
    // (Error() tells why).
    virtual bool Open() = 0;
    // bytes after those before; false once a write has failed.
    virtual bool Write(std::string_view bytes) = 0;
    // Everything written handed on and the target closed; false when that
    // or a write failed.
    virtual bool Finish() = 0;
    // The result is given up half-made: a named file is removed; a
    // descriptor keeps what it got.
    virtual void Abandon() = 0;
    // The errno of a failed open or write; 0 while none has failed.
    virtual int Error() const = 0;
};

// The bytes of the source before its first NUL, read on until text holds at
// least limit bytes, the source ends (ended) or a NUL is met (ended; the
// text is cut there). A regular file read whole takes one allocation of its
// size. facts are learned on the way, each piece searched while it is fresh;
// offsets count from the source's start, the bytes already in text included.
// A read error is ReadFailed, a size beyond what memory holds OutOfMemory.
//   "a\r\nb\0c" -> text "a\r\nb", ended, facts {true, 4}
InputStatus ReadInputText(TextSource& source, InputText& text, std::size_t limit, bool& ended, InputFacts& facts);

// ReadInputText to the end, on the file of that name. A missing file is
// created empty, as the host expects; an existing one is never changed. A
// pipe, a FIFO or a device is read to its end (or to its first NUL). A
// directory is OpenFailed.
//   "a\r\nb\0c" -> text "a\r\nb", facts {true, 4}
InputStatus ReadInputText(const char* fileName, InputText& text, InputFacts* facts = nullptr);

// The prompt that operation asks its number with, if any.
std::optional<NumberPromptMode> PromptModeFor(Operation operation);

// What a translation runs with, besides its files.
struct DriverContext {
    std::string SettingsPath;
    Dialogs* Ui;                          // null: no dialogs in this build
    const CodePageConversion* CodePages;
    // Text: the result's line ends are written as the text's first one.
    TextRules Rules = TextRules::Mail;
    // With the text rules: how columns are counted.
    TextEncoding Encoding = TextEncoding::Bytes;
    // With the text rules: a text that holds a CR is translated under the
    // mail program's rules and bytes instead, as ems_translate_file would.
    // The text rules stream their text, so this is decided on its first
    // kFirstPieceSize bytes: a CR only after them is an ordinary byte of
    // its line.
    bool MailRulesForCr = false;
    // With the mail program's rules, on a text without any CR: each LF is
    // read as CR LF, and the result's line ends come back as LF unless
    // KeepCrLf. A text with a CR is translated as it is, CR LF kept.
    bool LfTextAsCrLf = false;
    bool KeepCrLf = false;
    // A NUL in the input makes it no text (kResultNotText): nothing more is
    // written, and nothing at all when it stands in the first piece.
    // Otherwise the text before it is translated.
    bool NulIsNotText = false;
    // Margins for this run, for the translators that read the stored ones
    // (ReadsStoredMargins); a refused one fails the run (RefusedGivenMargin).
    GivenMargins RunMargins{};
    // With the text rules: Align Left reads and writes format=flowed.
    bool Flowed = false;
};

// How much of a text the text rules read before choosing the rules, and
// how much they read at a time after that.
constexpr std::size_t kFirstPieceSize = std::size_t{1} << 20;
constexpr std::size_t kStreamPieceSize = std::size_t{256} << 10;

// What a translation found on the way, for a caller that asks.
struct TranslationReport {
    // With the text rules and TextEncoding::Utf8: whether the input is not
    // well-formed UTF-8, once it is read (never for OEM to ANSI, whose input
    // is code page 437); false otherwise.
    bool NotValidUtf8 = false;
    // What reading the input found, once it is read; looked for only under
    // the text rules.
    InputFacts Facts;
    // The rules the text was translated under, once chosen.
    TextRules RulesApplied = TextRules::Mail;
    // errno of a failed read of the input or write of the result; 0 for none.
    int InputError = 0;
    int OutputError = 0;
    // What the module decided about the settings, for the host to show:
    // lines, each ending in LF (SettingsNotes, MarginsResetNote).
    std::string Notes;
    // The options dialog's alignment and margins when it was left with
    // Reformat, before any reset; otherwise none.
    std::optional<AlignType> DialogAlign;
    Margins DialogMargins{};
};

// Runs translator translatorId from input to output, under context; as
// TranslateFile below, which opens the files for it. The settings notes are
// gathered only for a caller that asks for a report. Under the text rules
// the text is streamed (transforms/text_stream.h) once the dialogs are
// answered; under the mail program's it is read whole first.
ResultCode Translate(std::int32_t translatorId, TextSource& input, ResultTarget& output, DataFile* outputRecord,
                     ResultStatus* status, const DriverContext& context, TranslationReport* report = nullptr);

// Runs translator translatorId from inputName to outputName. On success
// output.Mime gets a new "text"/"plain" record; status, when given, is
// written only on the "File I/O Error" and "Out of Memory" failures; report,
// when given, gets what the translation found (TranslationReport), the
// facts even when it fails later. Throws std::bad_alloc when memory runs out
// mid-way; the export catches it.
ResultCode TranslateFile(std::int32_t translatorId, const char* inputName, const char* outputName,
                         DataFile& output, ResultStatus* status, const DriverContext& context,
                         TranslationReport* report = nullptr);

// What the module does with margins that contradict each other, in the
// words of a warning; empty when they agree.
//   {80, 78, 0} -> "RightMargin 78 is not greater than LeftMargin 80; the module uses LeftMargin 0, RightMargin 78 and HangingIndent 0 for this run"
std::string MarginsResetNote(const Margins& m);

// The notes on the settings file at path that translator id reads, a line
// each ending in LF: that the file is not read, or each key it reads whose
// value is not an integer and the number taken; a key whose value given
// stands for the run is not read, and said nothing of.
//   "/c/tidewick.ini: LeftMargin=5x does not read as an integer; the module takes 5\n"
std::string SettingsNotes(std::int32_t translatorId, const std::string& path, const GivenMargins& given = {});

// Writes a reported failure into status when the host gave one.
void ReportFailure(ResultStatus* status, const char* text, std::int32_t code);

}  // namespace tidewick
