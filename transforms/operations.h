// The operation table: every operation under every rule set, run on a text
// into a TextSink. The driver, the tests, the fuzz targets and the
// benchmarks all run the transforms through RunOperation, so that each pair
// of operation and rule set is dispatched in one place; a missing pair does
// not compile (the switches have no default, and this library is built with
// -Werror=switch).
#pragma once

#include <cstdint>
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
    // The OEM/ANSI conversion of the mail program's rules, which the Unix
    // rules also use under TextEncoding::Bytes; never null.
    const CodePageConversion* CodePages = &Cp437Cp1252Conversion();
    // How the Unix rules count columns; under TextEncoding::Utf8 the ANSI
    // side of OEM to ANSI and back is UTF-8 (Cp437ToUtf8, Utf8ToCp437). The
    // mail program's rules count bytes whatever it says.
    TextEncoding Encoding = TextEncoding::Bytes;
};

// Puts into out the result of operation under rules on text: the mail
// program's transforms (align.h, whole_text.h, per_line.h) or the Unix
// rules' (unix_text.h). The lines of the result end in LF; the sink decides
// how it writes them. A value outside the enums puts nothing.
//   (Mail, TabsToSpaces, "\ta\r\n", Number 2) -> "  a\n"
//   (Unix, TabsToSpaces, "a\tb\n", Number 4)  -> "a   b\n"
void RunOperation(TextRules rules, Operation operation, std::string_view text, const OperationValues& values,
                  TextSink& out);

}  // namespace tidewick
