// Files and the standard streams, whole or a piece at a time, with the system's
// reason on failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tidewick::host {

// The reason a write gives when the pipe it writes to has no reader any
// more (EPIPE); a filter then ends quietly.
inline constexpr char kBrokenPipe[] = "Broken pipe";

// The system's reason for errno value error in a message: kBrokenPipe for
// EPIPE, "unknown error" for 0.
std::string ErrorReason(int error);

// The name a message gives path: "standard input" or "standard output" for -.
std::string DisplayName(const std::string& path, bool output);

// Creates or empties the file at path, or takes standard output for "-", and
// writes bytes. False with reason when opening, writing, flushing or closing
// fails (a full disk, a closed pipe).
bool WriteWhole(const std::string& path, std::string_view bytes, std::string& reason);

// Line ends changed on the way through a copy.
enum class LineEndChange { None, LfToCrLf, CrLfToLf };

// What a copy saw of the bytes it passed on.
struct CopyFacts {
    bool HasCr = false;
    std::int64_t FirstNul = -1;  // offset of the first NUL byte, -1 for none
};

// The file at path opened for reading, or standard input for "-"; null with
// reason when it cannot be opened. A missing file is not created.
std::FILE* OpenForReading(const std::string& path, std::string& reason);
// Closes what OpenForReading gave for path; standard input stays open.
void CloseReading(std::FILE* file, const std::string& path);

// Reads the file at path through, a piece at a time, for its facts alone:
// nothing is copied. Both stop after the piece that holds a first NUL. False with reason when it cannot be opened or read.
bool ScanFile(const std::string& path, CopyFacts& facts, std::string& reason);

// Changes the line ends of one piece of a text into out (emptied first). A
// CR LF split between two pieces is seen whole: under CrLfToLf a piece's
// last CR waits in heldCr for the next piece, and one still held after the
// last piece is the text's final byte, to be written as it is.
//   LfToCrLf: "a\nb\n" -> "a\r\nb\r\n"
//   CrLfToLf: "a\r\nb\r" -> "a\nb", heldCr; then "\n" -> "\n"
void ChangeLineEnds(std::string_view piece, LineEndChange change, bool& heldCr, std::string& out);

// Copies in, a piece at a time, to the file at to (created or emptied), or
// to standard output for "-", changing line ends as asked; never more than a
// piece in memory. False with reason when reading (readFailed) or opening,
// writing, flushing or closing the destination fails.
bool CopyStream(std::FILE* in, const std::string& to, LineEndChange change, CopyFacts& facts, bool& readFailed,
                std::string& reason);

}  // namespace tidewick::host
