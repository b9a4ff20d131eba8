// The operation table: every operation under every rule set, run on a text
// into a TextSink. The driver, the tests, the fuzz targets and the
// benchmarks all run the transforms through RunOperation, so that each pair
// of operation and rule set is dispatched in one place; a missing pair does
// not compile (the switches have no default, and this library is built with
// -Werror=switch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "interface/operation.h"
#include "interface/text_rules.h"
#include "transforms/align.h"
#include "transforms/codepage.h"
#include "transforms/text_sink.h"
#include "transforms/utf8.h"

namespace tidewick {

// What an operation reads besides its text; each reads only its own part.
struct OperationValues {
    tidewick::Margins Margins{};  // the reflows, which need them checked (align.h)
    std::int32_t Number = 0;      // the number prompt's answer
    // The OEM/ANSI conversion of the mail program's rules, which the text
    // rules also use under TextEncoding::Bytes; never null.
    const CodePageConversion* CodePages = &Cp437Cp1252Conversion();
    // How the text rules count columns; under TextEncoding::Utf8 the ANSI
    // side of OEM to ANSI and back is UTF-8 (Cp437ToUtf8, Utf8ToCp437). The
    // mail program's rules count bytes whatever it says.
    TextEncoding Encoding = TextEncoding::Bytes;
    // How the text rules end the result's lines; none: as the text's first
    // line end (FirstLineEnd), LF when it has none. A text run in parts
    // takes it from the first part that holds a line end.
    std::optional<LineEndForm> LineEnd;
    // Under the text rules, Align Left reads and writes its text as
    // format=flowed (text_rules.h); the other operations ignore it.
    bool Flowed = false;
};

// Puts into out the result of operation under rules on text: the mail
// program's transforms (align.h, whole_text.h, per_line.h) or the text
// rules' (text_rules.h). Under the mail program's rules the lines of the
// result end in LF and the sink decides how it writes them; the text rules
// set the sink's form to values.LineEnd. A value outside the enums puts
// nothing.
//   (Mail, TabsToSpaces, "\ta\r\n", Number 2) -> "  a\n"
//   (Text, TabsToSpaces, "a\tb\r\nc\n", Number 4)  -> "a   b\r\nc\r\n"
void RunOperation(TextRules rules, Operation operation, std::string_view text, const OperationValues& values,
                  TextSink& out);

// Whether operation reads and writes its text as format=flowed under values.
bool ReadsFlowed(Operation operation, const OperationValues& values);

// An operation on a text that arrives in pieces, translated as each part is
// whole, in bounded memory (the text rules' TextRulesStream, text_stream.h).
class OperationStream {
public:
    virtual ~OperationStream() = default;
    // Where at least n more bytes of the text may be written. Throws
    // std::bad_alloc, or std::length_error beyond what can be allocated.
    virtual char* Room(std::size_t n) = 0;
    // The n bytes written at Room() follow the text so far; what is now
    // whole is translated.
    virtual void Grow(std::size_t n) = 0;
    // piece follows the text so far (Room, a copy and Grow).
    void Put(std::string_view piece);
    // The text has ended: the rest is translated. Nothing may follow.
    virtual void Finish() = 0;
    // Whether a part translated so far is not well-formed UTF-8, when the
    // stream was asked to check; false otherwise.
    virtual bool NotValidUtf8() const = 0;
};

// The text rules' entries: the table's half for TextRules::Text and its
// streamed form, which RunOperation and the driver reach them by. They are
// bound when a program is linked: the library tidewick_text_rules defines
// them, and a program that goes without the text rules (the Windows module,
// whose entry points ask for the mail program's rules only) links
// without_text_rules.cpp instead, where they throw std::logic_error. So the
// mail program's rules carry none of the text rules' code or Unicode data.
void RunTextRules(Operation operation, std::string_view text, const OperationValues& values, TextSink& out);
// The operation and its values as RunOperation(TextRules::Text, ...) takes
// them; out receives the result. With checkUtf8, the text is checked to be
// well-formed UTF-8 as each part is translated.
std::unique_ptr<OperationStream> OpenTextRulesStream(Operation operation, const OperationValues& values, TextSink& out,
                                                     bool checkUtf8);

}  // namespace tidewick
