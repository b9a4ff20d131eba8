// Which rules a translation follows.
#pragma once

namespace tidewick {

// The mail program's rules, on a text whose lines end in CR LF, or the text
// rules (transforms/text_rules.h), on a text from the shell, whose lines
// end in LF or CR LF.
enum class TextRules { Mail, Text };

}  // namespace tidewick
