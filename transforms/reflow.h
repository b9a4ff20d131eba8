// The one line-breaking loop of the reflow transforms: a text poured into
// lines of a given width, broken at spaces, each line padded as its
// alignment asks and ended with LF.
#pragma once

#include <string_view>

#include "transforms/line_shape.h"
#include "transforms/text_sink.h"

namespace tidewick {

// Puts into out the whole text reflowed as one paragraph. Its lines are
// those of ForEachCrLfLine (a lone CR or LF is an ordinary one-column
// byte); each is stripped of leading spaces (and, for Alignment::Right, of
// trailing ones, then followed by one space) and joins the text carried from
// the lines before it directly. While the working text is wider than the
// current shape's Width, a line is taken off its front: up to and including
// the last space among its first Width bytes, or exactly Width bytes when
// there is none. The first line taken uses `first`, every later one
// `later`; the rest of the last input line is the last line. Each line gets
// the pad PadFor gives and an LF.
//   Reflow("aaaa bbbb cccc ddd", Left, {0, 10}, {3, 7}, out)  // "aaaa bbbb \n   cccc \n   ddd\n"
void Reflow(std::string_view text, Alignment align, const LineShape& first, const LineShape& later, TextSink& out);

}  // namespace tidewick
