// The geometry of the reflows: where a result line starts, how wide it may
// be, and the pad before a piece.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tidewick {

enum class Alignment { Left, Right, Center };

// Where a line of the result starts and how many bytes may follow its pad.
struct LineShape {
    std::int64_t Indent;  // the pad of a piece that fills the width
    std::int64_t Width;   // at least 1
};

// A width below 1, which no caller passes, acts as 1: the reflow loops
// then still end.
inline LineShape Shape(std::int64_t left, std::int64_t right) {
    return {left, std::max<std::int64_t>(right - left, 1)};
}

// The pad before a piece of m bytes. A piece cut inside a word fills the
// width, and one wider than the width (a word kept whole) overflows it:
// both get shape.Indent in every alignment.
inline std::int64_t PadFor(Alignment align, const LineShape& shape, std::int64_t m) {
    const std::int64_t free = std::max<std::int64_t>(shape.Width - m, 0);
    switch (align) {
        case Alignment::Right: return shape.Indent + free;
        case Alignment::Center: return shape.Indent + free / 2;
        case Alignment::Left: break;
    }
    return shape.Indent;
}

}  // namespace tidewick
