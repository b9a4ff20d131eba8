#include "transforms/text.h"

namespace tidewick {

std::string_view StripLeading(std::string_view t, char c) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == c) ++i;
    return t.substr(i);
}

std::string_view StripTrailing(std::string_view t, char c) {
    std::size_t n = t.size();
    while (n > 0 && t[n - 1] == c) --n;
    return t.substr(0, n);
}

std::string_view StripTrailingWhitespace(std::string_view t) {
    std::size_t n = t.size();
    while (n > 0 && IsAsciiWhitespace(t[n - 1])) --n;
    return t.substr(0, n);
}

}  // namespace tidewick
