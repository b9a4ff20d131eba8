// The line-breaking core: a paragraph fed in pieces comes out as it does fed
// whole, whatever the pieces, which lets a caller gather short lines into
// one feed or pass a long one on as it is.
#include "transforms/line_filler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"
#include "transforms/unicode_break.h"
#include "transforms/word_breaks.h"

namespace tidewick {
namespace {

using test::Visible;

struct Fed {
    std::string_view piece;
    bool mayHoldLf;
};

struct Layout {
    Alignment align;
    BreakRule rule;
    TextEncoding encoding;
    LineShape first, later;
    std::string_view prefix;
};

std::string Fill(const Layout& l, const std::vector<Fed>& pieces) {
    StringSink out(7, true);  // small, so that lines straddle its flushes; an LF held is written as CR LF
    // In UTF-8 the mail rule counts code points' cells, the text rule the
    // text rules' clusters and places inside words.
    const CellMeasure* cells = l.encoding == TextEncoding::Bytes ? nullptr
                               : l.rule == BreakRule::Mail      ? &Utf8CellMeasure()
                                                                : &TextCellMeasure();
    LineFiller filler(l.align, l.rule, cells, out);
    filler.Reserve(std::max(l.first.Width, l.later.Width), 64);
    filler.Start(l.first, l.later, l.prefix);
    for (const Fed& f : pieces) filler.Feed(f.piece, f.mayHoldLf);
    filler.Finish();
    return out.Text();
}

// Paragraph texts of words, runs of spaces, lone LFs and CRs, long words, and
// (for the UTF-8 measure) characters of two and three bytes, wide ones and a
// combining mark.
std::string RandomParagraph(std::mt19937& random, bool utf8) {
    static const char* const kBytes[] = {"a", "bb", "cccc", "dddddddddddd", " ", " ", "  ", "     ", "\n", "\r", "\x95"};
    static const char* const kUtf8[] = {"a", "bb", "cccc", " ", " ", "  ", "\n", "\xC3\xA9", "\xE6\xBC\xA2",
                                        "e\xCC\x81", "\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97", "。", "「", "」", "ー", "7.5",
                                        "👨\u200D👩", "👍🏽"};
    std::string text;
    const std::size_t count = random() % 60;
    for (std::size_t i = 0; i < count; ++i) {
        text += utf8 ? kUtf8[random() % (sizeof kUtf8 / sizeof *kUtf8)]
                     : kBytes[random() % (sizeof kBytes / sizeof *kBytes)];
    }
    return text;
}

// Where text may be cut into pieces: anywhere for bytes; for UTF-8 between
// grapheme clusters, as a caller's pieces are.
bool MayCut(std::string_view text, std::size_t at, TextEncoding encoding) {
    if (encoding == TextEncoding::Bytes) return true;
    std::size_t boundary = 0;
    while (boundary < at) boundary += ClusterSize(text.substr(boundary));
    return boundary == at;
}

TEST(LineFiller, PiecesPutWhatTheWholeTextPuts) {
    std::mt19937 random(20261213);
    const struct {
        const char* why;
        BreakRule rule;
        TextEncoding encoding;
    } kMeasures[] = {
        {"mail rule, bytes", BreakRule::Mail, TextEncoding::Bytes},
        {"text rule, bytes", BreakRule::Text, TextEncoding::Bytes},
        {"mail rule, UTF-8 cells", BreakRule::Mail, TextEncoding::Utf8},
        {"text rule, UTF-8 cells", BreakRule::Text, TextEncoding::Utf8},
    };
    for (const auto& m : kMeasures) {
        for (int run = 0; run < 1500; ++run) {
            const std::string text = RandomParagraph(random, m.encoding == TextEncoding::Utf8);
            const auto align = static_cast<Alignment>(random() % 3);
            const LineShape first{static_cast<std::int64_t>(random() % 4), 1 + static_cast<std::int64_t>(random() % 12)};
            const LineShape later{static_cast<std::int64_t>(random() % 4), 1 + static_cast<std::int64_t>(random() % 12)};
            const Layout layout{align, m.rule, m.encoding, first, later, run % 3 == 0 ? "> " : ""};
            const bool holdsLf = text.find('\n') != std::string::npos;
            const std::string whole = Fill(layout, {{text, holdsLf}});

            // Cut at random places, empty pieces included; a piece's flag
            // says whether it holds an LF, or says so of every piece.
            std::vector<Fed> pieces;
            std::size_t from = 0;
            const bool flagEvery = run % 2 == 0;
            while (from < text.size()) {
                std::size_t to = std::min(text.size(), from + random() % 9);
                while (!MayCut(text, to, m.encoding)) ++to;
                const std::string_view piece = std::string_view(text).substr(from, to - from);
                pieces.push_back({piece, flagEvery ? holdsLf : piece.find('\n') != std::string_view::npos});
                from = to;
            }
            ASSERT_EQ(Visible(Fill(layout, pieces)), Visible(whole))
                << m.why << ", align " << static_cast<int>(align) << ", widths " << first.Width << " and "
                << later.Width << ": " << Visible(text) << " in " << pieces.size() << " pieces";
        }
    }
}

}  // namespace
}  // namespace tidewick
