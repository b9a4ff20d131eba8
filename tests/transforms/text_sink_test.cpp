// The sink that streamed transforms write into: the output step's LF to
// CR LF, and a buffer that hands its bytes on in order, however small.
#include "transforms/text_sink.h"

#include <gtest/gtest.h>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::Visible;

// Records each drained piece, to see where the buffer was handed on.
class PieceSink : public TextSink {
public:
    PieceSink(std::size_t capacity, bool lfAsCrLf) : TextSink(capacity, lfAsCrLf) {}
    std::vector<std::string> pieces;

protected:
    void Drain(std::string_view bytes) override { pieces.emplace_back(bytes); }
};

std::string Joined(const std::vector<std::string>& pieces) {
    std::string all;
    for (const std::string& p : pieces) all += p;
    return all;
}

struct CrLfCase {
    const char* why;
    std::string_view put, written;
};

const CrLfCase kCrLfCases[] = {
    {"an LF between bytes becomes CR LF", "A\nB", "A\r\nB"},
    {"a CR LF in the result is written CR CR LF", "a\r\nb", "a\r\r\nb"},
    {"a lone CR passes unchanged", "a\rb", "a\rb"},
    {"nothing is added at either end", "x", "x"},
    {"LF at both ends", "\nx\n", "\r\nx\r\n"},
    {"the empty text writes nothing", "", ""},
};

TEST(TextSink, WritesEachLfAsCrLfAtAnyCapacity) {
    for (const CrLfCase& c : kCrLfCases) {
        for (const std::size_t capacity : {1, 2, 3, 4096}) {
            PieceSink sink(capacity, true);
            sink.Put(c.put);
            sink.Flush();
            EXPECT_EQ(Visible(Joined(sink.pieces)), Visible(c.written)) << c.why << ", capacity " << capacity;
            for (const std::string& p : sink.pieces) EXPECT_LE(p.size(), capacity) << c.why;
        }
    }
}

TEST(TextSink, KeepsLfWhenAskedAndHandsOnOnlyFullBuffers) {
    PieceSink sink(4, false);
    sink.Put("ab\n");
    sink.Put('c');
    sink.Put('\n');
    sink.PutRepeat('-', 5);
    sink.PutRepeat('-', 0);
    sink.PutRepeat('-', -3);
    EXPECT_EQ(sink.pieces, (std::vector<std::string>{"ab\nc", "\n---"})) << "the rest waits for Flush";
    sink.Flush();
    sink.Flush();
    EXPECT_EQ(sink.pieces.back(), "--");
    EXPECT_EQ(sink.pieces.size(), 3u) << "an empty buffer is not handed on";
}

TEST(TextSink, RefusesAPadNoResultInMemoryCouldHold) {
    StringSink sink(16);
    sink.Put("abc");
    EXPECT_THROW(sink.PutRepeat(' ', std::numeric_limits<std::int64_t>::max()), std::bad_alloc);
    EXPECT_EQ(sink.Text(), "abc");
}

// The line ends that the sink writes for a transform, against their
// definitions through Put: the input's own CR LF lines (PutCrLfLines), a
// text without its CRs with some bytes edited (PutWithoutCrs), and a line
// with its CR LF through a SinkWriter, in both forms and at every capacity,
// on random texts of line ends, tabs and letters.
std::string RandomLines(std::mt19937& rng) {
    static const char* const kPieces[] = {"\r\n", "\r", "\n", "\t", "a", "bcdefgh", "\r\r\n", " "};
    std::string text;
    const std::size_t length = rng() % 70;
    while (text.size() < length) text += kPieces[rng() % 8];
    return text;
}

std::string WithoutCrs(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

// Each pair's CR dropped, so that each LF is the pair's line end.
std::string PairsAsLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    }
    return out;
}

TEST(TextSink, PutsLineEndsInItsOwnFormAtAnyCapacity) {
    std::mt19937 rng(31);
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomLines(rng);
        std::string lines;  // text with a lone LF given its CR: a run of CR LF lines
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
            lines += text[i];
        }
        for (const bool crLf : {false, true}) {
            for (const std::size_t capacity : {1, 3, 17, 4096}) {
                PieceSink expected(4096, crLf), got(capacity, crLf);
                expected.Put(PairsAsLf(lines));
                got.PutCrLfLines(lines);
                expected.Flush();
                got.Flush();
                ASSERT_EQ(Visible(Joined(got.pieces)), Visible(Joined(expected.pieces)))
                    << "PutCrLfLines, CR LF " << crLf << ", capacity " << capacity << ": " << Visible(lines);

                PieceSink expectedEdit(4096, crLf), gotEdit(capacity, crLf);
                std::string edited;
                for (const char c : WithoutCrs(text)) edited += c == '\t' ? std::string("<>") : std::string(1, c);
                expectedEdit.Put(edited);
                gotEdit.PutWithoutCrs(
                    text, [](const ByteBlock& b) { return b.Of('\t'); },
                    [&](std::size_t at) {
                        EXPECT_EQ(text[at], '\t');
                        gotEdit.PutPlain("<>");
                    });
                expectedEdit.Flush();
                gotEdit.Flush();
                ASSERT_EQ(Visible(Joined(gotEdit.pieces)), Visible(Joined(expectedEdit.pieces)))
                    << "PutWithoutCrs, CR LF " << crLf << ", capacity " << capacity << ": " << Visible(text);
            }
        }
    }
}

TEST(SinkWriter, PutsALineWithItsCrLfAsTheSinksLineEnd) {
    const std::string input = "abc\r\n" + std::string(40, 'x');  // 16 bytes readable from every line start
    for (const bool crLf : {false, true}) {
        for (const std::size_t capacity : {1, 5, 16, 4096}) {
            for (const bool fixed : {false, true}) {
                if (fixed && capacity < 16) continue;  // a fixed copy needs room for 16
                PieceSink sink(capacity, crLf);
                WithLineEndForm(sink, [&](auto form) {
                    SinkWriter<decltype(form)::value> w(sink);
                    w.Put('>');
                    if (fixed && w.HasRoom(16)) {
                        w.PutCrLfLineUpTo16(input.data(), 5);
                    } else {
                        w.PutCrLfLine(input.data(), 5);
                    }
                    w.Put('<');
                    w.Close();
                });
                sink.Flush();
                EXPECT_EQ(Visible(Joined(sink.pieces)), Visible(crLf ? ">abc\r\n<" : ">abc\n<"))
                    << "CR LF " << crLf << ", capacity " << capacity << ", fixed " << fixed;
            }
        }
    }
}

}  // namespace
}  // namespace tidewick
