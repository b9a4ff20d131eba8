// The sink that streamed transforms write into: the output step's LF to
// CR LF, and a buffer that hands its bytes on in order, however small.
#include "transforms/text_sink.h"

#include <gtest/gtest.h>
#include <new>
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

}  // namespace
}  // namespace tidewick
