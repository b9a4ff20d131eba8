// The host's piece-by-piece copy: line ends changed across piece boundaries,
// and what it learns of the bytes on the way.
#include "host/streams.h"

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace tidewick::host {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::Visible;
using test::WriteBytes;

constexpr std::size_t kPiece = 1 << 16;  // the copy's piece size

struct CopyCase {
    const char* why;
    std::string in;
    LineEndChange change;
    std::string out;
};

TEST(CopyStream, ChangesLineEndsAcrossPieces) {
    const std::string fill(kPiece - 1, 'a');  // the next byte is a piece's last
    // Each fill puts the byte after it at offset kPiece - 1, the last of the first piece, so a CR
    // LF or LF LF pair there straddles two pieces. The expected outputs check that the change is
    // still made across that seam.
    const CopyCase cases[] = {
        {"CR LF split between pieces", fill + "\r\nb", LineEndChange::CrLfToLf, fill + "\nb"},
        {"a piece ends in a lone CR", fill + "\rb\r\n", LineEndChange::CrLfToLf, fill + "\rb\n"},
        {"the text ends in a lone CR", "a\r\nb\r", LineEndChange::CrLfToLf, "a\nb\r"},
        {"CR CR LF keeps the first CR", "a\r\r\n", LineEndChange::CrLfToLf, "a\r\n"},
        {"LF to CR LF at a piece's end", fill + "\n\nb", LineEndChange::LfToCrLf, fill + "\r\n\r\nb"},
        {"unchanged", fill + "\r\n\0x" + std::string(3, '\0'), LineEndChange::None,
         fill + "\r\n\0x" + std::string(3, '\0')},
        {"empty", "", LineEndChange::CrLfToLf, ""},
    };
    TempDir dir;
    for (const CopyCase& c : cases) {
        WriteBytes(dir.File("in"), c.in);
        std::string reason;
        std::FILE* in = OpenForReading(dir.File("in"), reason);
        ASSERT_NE(in, nullptr) << reason;
        CopyFacts facts;
        // readFailed starts true so that the EXPECT_FALSE below shows CopyStream cleared it rather
        // than leaving the caller's value.
        bool readFailed = true;
        EXPECT_TRUE(CopyStream(in, dir.File("out"), c.change, facts, readFailed, reason)) << c.why << ": " << reason;
        CloseReading(in, dir.File("in"));
        EXPECT_FALSE(readFailed);
        const std::string out = ReadBytes(dir.File("out"));
        EXPECT_EQ(out.size(), c.out.size()) << c.why;
        // On failure only the last 8 bytes are printed, since most outputs are about 65536 bytes
        // of fill.
        EXPECT_TRUE(out == c.out) << c.why << ": ends " << Visible(out.substr(out.size() > 8 ? out.size() - 8 : 0));
        // HasCr is expected whenever the input holds any CR, even when every CR LF was turned into
        // LF, so it describes the source bytes and not the output.
        EXPECT_EQ(facts.HasCr, c.in.find('\r') != std::string::npos) << c.why;
    }
}

TEST(CopyStream, FindsTheFirstNulBeyondTheFirstPiece) {
    TempDir dir;
    // The first NUL sits at offset kPiece + 5, inside the second piece, and a second NUL follows.
    // FirstNul must be that offset from the file's start, not from the piece's, and must ignore
    // the later NUL.
    WriteBytes(dir.File("in"), std::string(kPiece + 5, 'a') + std::string(1, '\0') + "b" + std::string(1, '\0'));
    std::string reason;
    std::FILE* in = OpenForReading(dir.File("in"), reason);
    ASSERT_NE(in, nullptr);
    CopyFacts facts;
    // Here readFailed starts false, so only the copy's return value and the facts are checked.
    bool readFailed = false;
    ASSERT_TRUE(CopyStream(in, dir.File("out"), LineEndChange::None, facts, readFailed, reason));
    CloseReading(in, dir.File("in"));
    EXPECT_EQ(facts.FirstNul, static_cast<std::int64_t>(kPiece + 5));
    EXPECT_FALSE(facts.HasCr);
}

TEST(CopyStream, ReportsADestinationThatCannotBeOpened) {
    TempDir dir;
    WriteBytes(dir.File("in"), "a");
    std::string reason;
    std::FILE* in = OpenForReading(dir.File("in"), reason);
    ASSERT_NE(in, nullptr);
    CopyFacts facts;
    bool readFailed = true;
    // A name under a directory that does not exist makes only the destination fail to open; the
    // source stays readable.
    EXPECT_FALSE(CopyStream(in, dir.File("missing/out"), LineEndChange::None, facts, readFailed, reason));
    CloseReading(in, dir.File("in"));
    EXPECT_FALSE(readFailed) << "the destination failed, not the source";
    EXPECT_FALSE(reason.empty());
}

struct ScanCase {
    const char* why;
    std::string text;
    bool hasCr;
    std::int64_t firstNul;
};

TEST(ScanFile, LearnsWhatACopyWouldWithoutCopying) {
    const std::string big(kPiece * 16 + 3, 'a');  // past the scan's first piece
    // -1 stands for "no NUL found". The NUL case expects big.size(), which is 16 * 65536 + 3 =
    // 1048579, and the two-NUL case expects 1, the first of them.
    const ScanCase cases[] = {
        {"empty", "", false, -1},
        {"LF alone", "a\nb\n", false, -1},
        {"a CR anywhere", "a\nb\r", true, -1},
        {"a NUL past the first piece", big + std::string(1, '\0') + "\r", true,
         static_cast<std::int64_t>(big.size())},
        {"the first NUL of two", std::string("a\0b\0", 4), false, 1},
    };
    TempDir dir;
    for (const ScanCase& c : cases) {
        WriteBytes(dir.File("in"), c.text);
        CopyFacts facts;
        std::string reason;
        ASSERT_TRUE(ScanFile(dir.File("in"), facts, reason)) << c.why << ": " << reason;
        EXPECT_EQ(facts.HasCr, c.hasCr) << c.why;
        EXPECT_EQ(facts.FirstNul, c.firstNul) << c.why;
        // The file is read back after the scan, so a ScanFile that wrote to or truncated its input
        // would fail here.
        EXPECT_EQ(ReadBytes(dir.File("in")), c.text) << c.why << ": the file is left as it was";
    }
    CopyFacts facts;
    std::string reason;
    // A missing file must make ScanFile return false and fill the reason.
    EXPECT_FALSE(ScanFile(dir.File("missing"), facts, reason));
    EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace tidewick::host
