// The keys of the settings file (section "Settings" of tidewick.ini), the
// default each reader takes when a key is absent, and the ranges the values
// must keep. The module reads and writes them; the host reads them for its
// warnings and to show them.
#pragma once

#include <cstdint>

#include "interface/catalogue.h"

namespace tidewick {

constexpr char kLeftMarginKey[] = "LeftMargin";
constexpr char kRightMarginKey[] = "RightMargin";
constexpr char kHangingIndentKey[] = "HangingIndent";
constexpr char kHangingOnKey[] = "HI";  // exactly 1: the hanging indent is on
constexpr char kAlignTypeKey[] = "AlignType";
constexpr char kAddIndentsKey[] = "AddIndentsLast";
constexpr char kRemoveIndentsKey[] = "RemoveIndentsLast";
constexpr char kNumberLinesKey[] = "NumberLinesLast";
constexpr char kTabWidthKey[] = "Spaces1Tab";  // both tab-width prompts

// Absent keys read as 0, but for these: each reader names its own.
constexpr std::int32_t kDriverRightMargin = 78;  // the translators
constexpr std::int32_t kDialogRightMargin = 72;  // the options dialog
constexpr AlignType kDialogAlignType = AlignType::Left;

// Every number field of the dialogs takes 0..300.
constexpr std::int32_t kFieldMin = 0;
constexpr std::int32_t kFieldMax = 300;

// The stored margins the translators accept: the right margin beyond both
// the left margin and the hanging indent, compared signed. Others they
// replace for the run by 0, 78 and 0.
//   MarginsAgree(0, 78, 0) == true     MarginsAgree(80, 78, 0) == false
constexpr bool MarginsAgree(std::int32_t left, std::int32_t right, std::int32_t hanging) {
    return right > left && right > hanging;
}

}  // namespace tidewick
