/*
 * Finds and converts line ends between a shell user's LF text and the CR LF the module works on.
 */
#include "host/line_ends.h"

namespace tidewick::host {

bool IsUnixText(std::string_view bytes) { return bytes.find('\r') == std::string_view::npos; }

std::string LfToCrLf(std::string_view bytes) {
    std::string out;
    // Room for one added CR per 16 bytes: 160 bytes reserve 170; more LFs just grow the string.
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string CrLfToLf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR is dropped only when an LF follows, so a trailing CR stays.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out += bytes[i];
    }
    return out;
}

}  // namespace tidewick::host
