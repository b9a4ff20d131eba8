// A notation for the texts of the transform tables, turned into bytes, so
// that spaces, tabs and line breaks show in a row.
//
//   ·  space         ⇥  tab          •  the byte 0x95
//   ↵  a line break: CR LF in an input, LF in a result
//   ␍  a CR standing alone           ␊  an LF standing alone
//   (empty)  the empty text
// Every other byte stands for itself, so "\xA0" or "\r" still work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interface/operation.h"

namespace tidewick::test {

std::string Input(std::string_view notation);
std::string Result(std::string_view notation);
// A text of the text rules, input or result: ↵ is an LF.
std::string Lf(std::string_view notation);

// result as a sink that writes LF as CR LF hands it on.
//   AsCrLf("a\nb\n") == "a\r\nb\r\n"
std::string AsCrLf(std::string_view result);

// The words of a text, split at ASCII white space, in order.
//   Words(" a  b\nc ") == {"a", "b", "c"}
std::vector<std::string> Words(std::string_view text);
// Its lines without their LF; a last line without one counts too.
//   Lines("a\n\nb") == {"a", "", "b"}
std::vector<std::string_view> Lines(std::string_view text);
// Its paragraphs: the lines between empty lines, an empty line closing one
// and opening the next.
//   Paragraphs("a\nb\n\nc") == {{"a", "b"}, {"c"}}
std::vector<std::vector<std::string_view>> Paragraphs(std::string_view text);

// The name of the translator that runs operation, for a failure to show.
//   OperationName(Operation::TabsToSpaces) == "Tabs to Spaces"
const char* OperationName(Operation operation);

}  // namespace tidewick::test
