/*
 * Each aligner hands Reflow its alignment and two LineShapes, one for the first line and one for
 * every later line. Only AlignLeft can give later lines a different shape.
 */
#include "transforms/align.h"

#include "transforms/line_shape.h"
#include "transforms/reflow.h"

namespace tidewick {

void AlignLeft(std::string_view text, const Margins& m, TextSink& out) {
    const LineShape first = Shape(m.Left, m.Right);
    // Without HangOn, later lines reuse the first shape, so every line starts at column Left.
    Reflow(text, Alignment::Left, first, m.HangOn ? Shape(m.Hanging, m.Right) : first, out);
}

void AlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextSink& out) {
    Reflow(text, Alignment::Right, Shape(left, right), Shape(left, right), out);
}

void AlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextSink& out) {
    Reflow(text, Alignment::Center, Shape(left, right), Shape(left, right), out);
}

}  // namespace tidewick
