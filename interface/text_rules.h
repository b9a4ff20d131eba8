// Which rules a translation follows.
#pragma once

namespace tidewick {

// The mail program's rules, on a text whose lines end in CR LF, or the Unix
// rules (transforms/unix_text.h), on a text whose lines end in LF, as a
// file on disk holds it.
enum class TextRules { Mail, Unix };

}  // namespace tidewick
