// A number field of the dialogs read as an integer, as the dialogs read it
// back before they store it. Here beside the settings, since the host checks
// the numbers it is to type into a dialog by the same reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tidewick {

// The bytes of a field's text that the reading takes.
constexpr std::size_t kFieldTextLimit = 31;

struct ParsedIntField {
    bool IsInteger;
    std::int32_t Value;  // meaningful only when IsInteger
};

// A field's text read as an integer: at most its first 31 bytes; leading
// spaces and tabs skipped; an optional sign and decimal digits, saturating
// at the 32-bit limits; then only spaces and tabs. A number that reads 0
// must start with the digit 0 itself.
//   ParseIntField(" 7 ") == {true, 7}      ParseIntField("+7") == {true, 7}
//   ParseIntField("007") == {true, 7}      ParseIntField("-1") == {true, -1}
//   ParseIntField("") .IsInteger == false  ParseIntField("+0").IsInteger == false
//   ParseIntField("12abc").IsInteger == false
//   ParseIntField("99999999999") == {true, 2147483647}
ParsedIntField ParseIntField(std::string_view text);

// Whether the read-back takes a field's reading for a field of the range
// lower..upper: an integer within them. The dialogs refuse anything else, and
// the host refuses it on the command line before any dialog runs.
//   FieldAccepts(ParseIntField("300"), 0, 300) == true
//   FieldAccepts(ParseIntField("301"), 0, 300) == false
//   FieldAccepts(ParseIntField("abc"), 0, 300) == false
bool FieldAccepts(const ParsedIntField& parsed, std::int32_t lower, std::int32_t upper);

}  // namespace tidewick
