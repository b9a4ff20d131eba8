// Reading an integer edit field back into its target, with the two
// validation messages the dialogs show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/dialog_window.h"

namespace tidewick {

constexpr std::int32_t kFieldMin = 0;    // every number field of the dialogs
constexpr std::int32_t kFieldMax = 300;

constexpr char kNotAnIntegerMessage[] = "Please enter an integer.";

// "Please enter an integer between 0 and 300." for the bounds 0 and 300.
std::string RangeMessage(std::int32_t lower, std::int32_t upper);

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

// Reads field back into target. Not an integer: "Please enter an integer.",
// target unchanged. An integer is stored in target at once; outside
// lower..upper the range message follows. On either failure the field gets
// the focus with its text selected after the message, and false is returned.
bool ReadBackIntField(DialogWindow& window, int field, std::int32_t& target, std::int32_t lower,
                      std::int32_t upper);

// A stored value as the fields show it: its 32-bit pattern read unsigned.
//   FieldText(72) == "72"    FieldText(-1) == "4294967295"
std::string FieldText(std::int32_t value);

}  // namespace tidewick
