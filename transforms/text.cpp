/*
 * Implements the out-of-line trim of trailing ASCII white space.
 */
#include "transforms/text.h"

namespace tidewick {

std::string_view StripTrailingWhitespace(std::string_view t) {
    std::size_t n = t.size();
    while (n > 0 && IsAsciiWhitespace(t[n - 1])) --n;
    // An all-white t yields empty.
    return t.substr(0, n);
}

}  // namespace tidewick
