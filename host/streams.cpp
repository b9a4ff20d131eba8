#include "host/streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tidewick::host {
namespace {

std::string Reason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

}  // namespace

std::string DisplayName(const std::string& path, bool output) {
    if (path == "-") return output ? "standard output" : "standard input";
    return path;
}

bool ReadWhole(const std::string& path, std::string& bytes, std::string& reason) {
    const bool standard = path == "-";
    errno = 0;
    std::FILE* file = standard ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = Reason(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    if (!standard) std::fclose(file);
    if (failed) {
        reason = Reason(error);
        return false;
    }
    return true;
}

bool WriteWhole(const std::string& path, std::string_view bytes, std::string& reason) {
    const bool standard = path == "-";
    errno = 0;
    std::FILE* file = standard ? stdout : std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reason = Reason(errno);
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    int error = errno;
    if (!standard && std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) reason = Reason(error);
    return ok;
}

}  // namespace tidewick::host
