/*
 * Moves bytes between files and the standard streams, turning each failure into the system's
 * reason through ErrorReason. WriteWhole writes one buffer at once. OpenForReading and
 * CloseReading work as a pair, so "-" maps to standard input, which is never closed. CopyStream
 * reads 64 KiB pieces, passes each through ChangeLineEnds with a trailing CR carried in heldCr,
 * and has Notice record CRs and the first NUL in CopyFacts. ScanFile gathers the same facts
 * without writing anything.
 */
#include "host/streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/platform.h"

namespace tidewick::host {
std::string ErrorReason(int error) {
    if (error == EPIPE) return kBrokenPipe;
    // A failing call that leaves errno at 0 still gets a readable reason.
    return error != 0 ? std::strerror(error) : "unknown error";
}

std::string DisplayName(const std::string& path, bool output) {
    if (path == "-") return output ? "standard output" : "standard input";
    return path;
}

bool WriteWhole(const std::string& path, std::string_view bytes, std::string& reason) {
    const bool standard = path == "-";
    // Cleared so that a stale errno is not reported when fopen fails without setting it.
    errno = 0;
    std::FILE* file = standard ? stdout : std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        reason = ErrorReason(errno);
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Flushes even after a failed fwrite, and the failure is kept because ok comes last.
    ok = std::fflush(file) == 0 && ok;
    int error = WriteErrno();
    // Standard output stays open. A close failure only sets the reason when nothing failed before
    // it, so the first error is the one reported.
    if (!standard && std::fclose(file) != 0 && ok) {
        ok = false;
        error = WriteErrno();
    }
    if (!ok) reason = ErrorReason(error);
    return ok;
}

std::FILE* OpenForReading(const std::string& path, std::string& reason) {
    if (path == "-") return stdin;
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) reason = ErrorReason(errno);
    return file;
}

void CloseReading(std::FILE* file, const std::string& path) {
    if (file != nullptr && path != "-") std::fclose(file);
}

void ChangeLineEnds(std::string_view piece, LineEndChange change, bool& heldCr, std::string& out) {
    out.clear();
    switch (change) {
        case LineEndChange::None:
            out.assign(piece);
            return;
        case LineEndChange::LfToCrLf:
            // This leaves room for one added CR per eight bytes, so a 1000-byte piece reserves
            // 1125; more LFs than that just grow the string.
            out.reserve(piece.size() + piece.size() / 8);
            for (char c : piece) {
                if (c == '\n') out += '\r';
                out += c;
            }
            return;
        case LineEndChange::CrLfToLf:
            out.reserve(piece.size() + 1);
            for (char c : piece) {
                // A held CR that is not followed by LF is put back before c; one followed by LF is
                // dropped. For example, "a\r" then "x" gives "a", then "\rx".
                if (heldCr && c != '\n') out += '\r';
                // Each CR is held rather than written, so in "\r\r" the first CR comes out only
                // when the second arrives.
                heldCr = c == '\r';
                if (!heldCr) out += c;
            }
            return;
    }
}

namespace {

// Copies use 64 KiB pieces, and ScanFile uses 16 of them (1 MiB).
constexpr std::size_t kPiece = std::size_t{1} << 16;

// Adds what the piece at offset shows to facts.
void Notice(std::string_view bytes, std::int64_t offset, CopyFacts& facts) {
    if (!facts.HasCr && bytes.find('\r') != std::string_view::npos) facts.HasCr = true;
    // Once a first NUL is known, later pieces cannot change it.
    if (facts.FirstNul >= 0) return;
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        facts.FirstNul = offset + static_cast<std::int64_t>(nul);
}

}  // namespace

bool ScanFile(const std::string& path, CopyFacts& facts, std::string& reason) {
    std::FILE* in = OpenForReading(path, reason);
    if (in == nullptr) return false;
    // Larger pieces than a copy's: nothing is written, and fewer reads cost less.
    std::vector<char> piece(kPiece * 16);
    std::int64_t offset = 0;
    std::size_t n;
    while ((n = std::fread(piece.data(), 1, piece.size(), in)) > 0) {
        Notice(std::string_view(piece.data(), n), offset, facts);
        offset += static_cast<std::int64_t>(n);
        if (facts.FirstNul >= 0) break;  // no text: the rest does not matter
    }
    const bool ok = std::ferror(in) == 0;
    if (!ok) reason = ErrorReason(errno);
    std::fclose(in);
    return ok;
}

bool CopyStream(std::FILE* in, const std::string& to, LineEndChange change, CopyFacts& facts, bool& readFailed,
                std::string& reason) {
    // Reset here, so that the caller can tell a read failure from a failure on the destination.
    readFailed = false;
    const bool standard = to == "-";
    errno = 0;
    std::FILE* out = standard ? stdout : std::fopen(to.c_str(), "wb");
    if (out == nullptr) {
        reason = ErrorReason(errno);
        return false;
    }
    std::vector<char> piece(kPiece);
    std::string changed;
    bool heldCr = false, ok = true;
    std::int64_t offset = 0;
    int error = 0;
    std::size_t n;
    // After a failed write, no more input is read.
    while (ok && (n = std::fread(piece.data(), 1, piece.size(), in)) > 0) {
        const std::string_view bytes(piece.data(), n);
        Notice(bytes, offset, facts);
        offset += static_cast<std::int64_t>(n);
        ChangeLineEnds(bytes, change, heldCr, changed);
        errno = 0;
        ok = std::fwrite(changed.data(), 1, changed.size(), out) == changed.size();
        if (!ok) error = WriteErrno();
        // No text: the rest is never used (and /dev/zero has no end).
        if (facts.FirstNul >= 0) break;
    }
    // A read error is reported only when no write failed before it.
    if (ok && std::ferror(in) != 0) {
        ok = false;
        readFailed = true;
        error = errno;
    }
    if (ok && heldCr && std::fputc('\r', out) == EOF) {
        ok = false;
        error = WriteErrno();
    }
    errno = 0;
    // The flush runs even after a failure, but it only replaces the reason when everything so far
    // succeeded.
    if (std::fflush(out) != 0 && ok) {
        ok = false;
        error = WriteErrno();
    }
    if (!standard && std::fclose(out) != 0 && ok) {
        ok = false;
        error = WriteErrno();
    }
    if (!ok) reason = ErrorReason(error);
    return ok;
}

}  // namespace tidewick::host
