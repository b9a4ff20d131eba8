// Reading an integer edit field back into its target, with the two
// validation messages the dialogs show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "interface/settings_keys.h"
#include "settings/field_text.h"
#include "ui/dialog_window.h"

namespace tidewick {

constexpr char kNotAnIntegerMessage[] = "Please enter an integer.";

// "Please enter an integer between 0 and 300." for the bounds 0 and 300.
std::string RangeMessage(std::int32_t lower, std::int32_t upper);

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
