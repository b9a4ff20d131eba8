#include "transforms/unicode_break.h"

#include <iterator>
#include <string>
#include <limits>

#include "transforms/utf8_blocks.h"

namespace tidewick {
namespace {

using unicode_break_detail::GraphemeState;

// UAX #29's Grapheme_Cluster_Break values.
enum class GraphemeBreak : std::uint8_t {
    Other,
    CR,
    LF,
    Control,
    Extend,
    ZWJ,
    RegionalIndicator,
    Prepend,
    SpacingMark,
    L,
    V,
    T,
    LV,
    LVT,
};

#include "transforms/unicode_break_tables.inc"

using namespace utf8_blocks;

// The fields of a code point's properties word (make-break-tables.py).
constexpr std::uint16_t kClassMask = 0x3F;
constexpr std::uint16_t kEastAsianWide = 1u << 6;
constexpr std::uint16_t kPictographicUnassigned = 1u << 7;
constexpr int kGraphemeShift = 8;
constexpr std::uint16_t kPictographic = 1u << 12;
constexpr std::uint16_t kEmoji = 1u << 13;
constexpr std::uint16_t kEmojiPresentation = 1u << 14;

// A byte that begins no well-formed sequence: AL, and a cluster of its own
// as a control character is; bit 15, which no code point has, tells it from
// one with the same properties (U+2061).
constexpr std::uint16_t kInvalidByte =
    static_cast<std::uint16_t>(static_cast<unsigned>(LineBreakClass::AL) |
                               (static_cast<unsigned>(GraphemeBreak::Control) << kGraphemeShift) | (1u << 15));

// The measure byte's values past the widths 0, 1 and 2.
constexpr unsigned char kZeroWidthMark = 3;
constexpr unsigned char kJoins = 4;

inline std::uint16_t Properties(char32_t cp) {
    return kBreakPropertiesBlocks[kBreakPropertiesBlockOf[cp >> 8]][cp & 0xFF];
}

inline unsigned char Measure(char32_t cp) { return kClusterMeasureBlocks[kClusterMeasureBlockOf[cp >> 8]][cp & 0xFF]; }

inline LineBreakClass ClassOf(std::uint16_t properties) { return static_cast<LineBreakClass>(properties & kClassMask); }

inline GraphemeBreak GraphemeOf(std::uint16_t properties) {
    return static_cast<GraphemeBreak>((properties >> kGraphemeShift) & 0x0F);
}

// One character of a text and its properties.
struct Point {
    char32_t Cp;
    std::size_t Size;
    std::uint16_t Properties;
};

// The character at text[at], which must be inside text; the common sizes
// without the general decoder.
inline Point Read(std::string_view text, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const std::size_t left = text.size() - at;
    const unsigned char lead = p[0];
    if (lead < 0x80) return {lead, 1, Properties(lead)};
    if (PlainThreeByte(p, left)) {
        const char32_t cp = ThreeByteCodePoint(p);
        return {cp, 3, Properties(cp)};
    }
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (p[1] & 0xC0) == 0x80) {
        const char32_t cp = (static_cast<char32_t>(lead & 0x1F) << 6) | (p[1] & 0x3F);
        return {cp, 2, Properties(cp)};
    }
    const Utf8Char c = DecodeUtf8(text.substr(at));
    if (!c.Valid) return {c.Point, 1, kInvalidByte};
    return {c.Point, c.Size, Properties(c.Point)};
}

// UAX #29's rules between the characters read so far, as state holds
// them, and the next one, with properties next (GB3-GB999); the first
// character of a text needs none.
bool BoundaryBefore(const GraphemeState& state, std::uint16_t next) {
    using G = GraphemeBreak;
    const G last = static_cast<G>(state.Last);
    const G n = GraphemeOf(next);
    if (last == G::CR && n == G::LF) return false;                                             // GB3
    if (last == G::Control || last == G::CR || last == G::LF) return true;                     // GB4
    if (n == G::Control || n == G::CR || n == G::LF) return true;                              // GB5
    if (last == G::L && (n == G::L || n == G::V || n == G::LV || n == G::LVT)) return false;   // GB6
    if ((last == G::LV || last == G::V) && (n == G::V || n == G::T)) return false;             // GB7
    if ((last == G::LVT || last == G::T) && n == G::T) return false;                           // GB8
    if (n == G::Extend || n == G::ZWJ || n == G::SpacingMark) return false;                    // GB9, GB9a
    if (last == G::Prepend) return false;                                                      // GB9b
    if (state.Emoji == GraphemeState::kAfterZwj && (next & kPictographic) != 0) return false;  // GB11
    if (n == G::RegionalIndicator && state.Regional % 2 == 1) return false;                    // GB12, GB13
    return true;
}

void Take(GraphemeState& state, std::uint16_t next) {
    using G = GraphemeBreak;
    const G n = GraphemeOf(next);
    if ((next & kPictographic) != 0)
        state.Emoji = GraphemeState::kAfterPictographic;
    else if (state.Emoji == GraphemeState::kAfterPictographic && n == G::Extend)
        state.Emoji = GraphemeState::kAfterPictographic;
    else if (state.Emoji == GraphemeState::kAfterPictographic && n == G::ZWJ)
        state.Emoji = GraphemeState::kAfterZwj;
    else
        state.Emoji = 0;
    state.Regional = n == G::RegionalIndicator ? state.Regional + 1 : 0;
    state.Last = static_cast<std::uint8_t>(n);
}

// The clusters from text[at] until past `through`, as many as fit in width
// with cells before them; where they end and the cells then.
Utf8Span FitClusters(std::string_view text, std::size_t at, std::int64_t cells, std::size_t through, std::int64_t width,
                     bool& full) {
    while (at <= through && at < text.size()) {
        const std::size_t size = ClusterSize(text.substr(at));
        const int c = ClusterCells(text.substr(at, size));
        if (cells + c > width) {
            full = true;
            break;
        }
        at += size;
        cells += c;
    }
    return {at, cells};
}

}  // namespace

std::string_view BreakUnicodeVersion() { return kBreakUnicodeVersion; }

std::size_t ClusterSize(std::string_view text) {
    const Point first = Read(text, 0);
    GraphemeState state;
    Take(state, first.Properties);
    std::size_t size = first.Size;
    while (size < text.size()) {
        const Point next = Read(text, size);
        if (BoundaryBefore(state, next.Properties)) break;
        Take(state, next.Properties);
        size += next.Size;
    }
    return size;
}

int ClusterCells(std::string_view cluster) {
    const Point first = Read(cluster, 0);
    if (first.Properties == kInvalidByte) return 1;
    if ((first.Properties & kEmojiPresentation) != 0) return 2;
    if ((first.Properties & kEmoji) != 0 && first.Size < cluster.size() && Read(cluster, first.Size).Cp == 0xFE0F)
        return 2;
    // A ZWJ straight before an Extended_Pictographic inside a cluster is
    // GB11's join: an emoji ZWJ sequence.
    int cells = 0;
    bool afterZwj = false;
    for (std::size_t at = 0; at < cluster.size();) {
        const Point c = Read(cluster, at);
        if (afterZwj && (c.Properties & kPictographic) != 0) return 2;
        afterZwj = GraphemeOf(c.Properties) == GraphemeBreak::ZWJ;
        if (cells == 0) cells = CellWidth(c.Cp);
        at += c.Size;
    }
    return cells;
}

std::int64_t ClusterTextCells(std::string_view text) {
    return ClusterFit(text, std::numeric_limits<std::int64_t>::max()).Cells;
}

// Code point by code point, as CellWidth counts them, while no character
// can join another in a way that changes the cells: then each cluster is a
// character that always begins one (measure 0-2, its width) and zero-width
// marks (measure 3). A character that may join (measure 4) sends the
// measure back to the last place known to begin a cluster, to go on a
// cluster at a time until past that character.
Utf8Span ClusterFit(std::string_view text, std::int64_t width) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::int64_t cells = 0;
    std::size_t i = 0;
    std::size_t start = 0;  // a cluster begins here, with startCells before it
    std::int64_t startCells = 0;
#if defined(__SSE2__)
    std::size_t nextBlock = 0;  // where a block is worth trying again
#endif
    while (i < n) {
        const unsigned char lead = p[i];
#if defined(__SSE2__)
        // Latin text sixteen bytes at a time while they fit whole; a block
        // begins a cluster, as each of its characters does.
        if (lead < 0xCC && i >= nextBlock && i + 16 <= n && cells + 16 <= width) {
            const Utf8Span block = LatinBlock(p + i);
            if (block.Bytes > 0) {
                start = i;
                startCells = cells;
                i += block.Bytes;
                cells += block.Cells;
                continue;
            }
            // A block that stops at once is tried again a few bytes on.
            nextBlock = i + 8;
        }
#endif
        if (PlainThreeByteLead(lead)) {
            // East Asian text: a run of three-byte characters, each a
            // cluster of its own or a zero-width mark, in a loop of its own;
            // a character cut short, or one that may join, goes the
            // general way below.
            const std::size_t from = i;
            while (PlainThreeByte(p + i, n - i)) {
                const unsigned char m = Measure(ThreeByteCodePoint(p + i));
                if (m == kJoins) break;
                if (m < kZeroWidthMark) {
                    if (cells + m > width) return {i, cells};
                    start = i;
                    startCells = cells;
                    cells += m;
                }
                i += 3;
            }
            if (i > from) continue;
        }
        unsigned char measure;
        std::size_t size = 1;
        if (lead < 0x80) {
            // Eight ASCII bytes at a time while they fit whole.
            if (i + 8 <= n && cells + 8 <= width && AsciiWordWithoutCr(text.data() + i)) {
                start = i;
                startCells = cells;
                i += 8;
                cells += 8;
                continue;
            }
            // Any other ASCII byte is a cluster of one cell; start may stay
            // where it is, a few bytes back at most.
            if (lead != '\r') {
                if (cells + 1 > width) break;
                ++cells;
                ++i;
                continue;
            }
            measure = kJoins;
        } else if (PlainThreeByte(p + i, n - i)) {
            measure = Measure(ThreeByteCodePoint(p + i));
            size = 3;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            measure = Measure((static_cast<char32_t>(lead & 0x1F) << 6) | (p[i + 1] & 0x3F));
            size = 2;
        } else {
            const Utf8Char c = DecodeUtf8(text.substr(i));
            measure = c.Valid ? Measure(c.Point) : 1;
            size = c.Size;
        }
        if (measure < kZeroWidthMark) {
            if (cells + measure > width) break;
            start = i;
            startCells = cells;
            cells += measure;
            i += size;
        } else if (measure == kZeroWidthMark) {
            i += size;
        } else {
            bool full = false;
            const Utf8Span done = FitClusters(text, start, startCells, i, width, full);
            i = done.Bytes;
            cells = done.Cells;
            if (full) break;
            start = i;
            startCells = cells;
        }
    }
    return {i, cells};
}

LineBreakClass LineBreakClassOf(char32_t cp) {
    if (cp > 0x10FFFF) return LineBreakClass::AL;
    return ClassOf(Properties(cp));
}

std::string_view LineBreakClassName(LineBreakClass c) {
    static constexpr const char* kNames[] = {
        "AI", "AL", "B2", "BA", "BB", "BK", "CB", "CJ", "CL", "CM", "CP", "CR", "EB",  "EM", "EX",
        "GL", "H2", "H3", "HL", "HY", "ID", "IN", "IS", "JL", "JT", "JV", "LF", "NL",  "NS", "NU",
        "OP", "PO", "PR", "QU", "RI", "SA", "SG", "SP", "SY", "WJ", "XX", "ZW", "ZWJ",
    };
    static_assert(std::size(kNames) == static_cast<std::size_t>(LineBreakClass::ZWJ) + 1);
    return kNames[static_cast<std::size_t>(c)];
}

namespace {

using C = LineBreakClass;

constexpr bool Is(C c, C a, C b) { return c == a || c == b; }
constexpr bool Is(C c, C a, C b, C d) { return c == a || c == b || c == d; }

// How far LB25's NU (NU | SY | IS)* (CL | CP)? has matched the end.
constexpr std::uint8_t kInNumber = 1;
constexpr std::uint8_t kAfterNumber = 2;  // its CL or CP read

// Whether a number comes next in text from at, past combining marks (LB9
// reads OP CM* and HY CM* as OP and HY).
bool NumberAt(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const C c = ClassOf(Read(text, at).Properties);
        if (c == C::NU) return true;
        if (c != C::CM && c != C::ZWJ) return false;
        at += Read(text, at).Size;
    }
    return false;
}

}  // namespace

LineBreakScanner::LineBreakScanner(std::string_view text)
    : text_(text), before_(C::XX), last_(C::XX), lastSolid_(C::XX) {}

std::size_t LineBreakScanner::Next(bool* mandatory) {
    while (at_ < text_.size()) {
        const std::size_t p = at_;
        const Point point = Read(text_, p);
        at_ += point.Size;
        const std::uint16_t props = point.Properties;
        C c = ClassOf(props);
        const bool zwj = c == C::ZWJ;

        // Whether UAX #14 breaks before this character: 1 may, 2 must, 0
        // not; the rules in the standard's order.
        int verdict;
        bool take = true;  // whether the character is a unit of its own, not LB9's mark
        if (p == 0) {
            verdict = 0;                               // LB2
            if (c == C::CM || c == C::ZWJ) c = C::AL;  // LB10
        } else if (last_ == C::BK || (last_ == C::CR && c != C::LF) || last_ == C::LF || last_ == C::NL) {
            verdict = 2;  // LB4, LB5
            if (c == C::CM || c == C::ZWJ) c = C::AL;
        } else if (c == C::BK || c == C::CR || c == C::LF || c == C::NL || c == C::SP || c == C::ZW) {
            verdict = 0;  // LB5 CR x LF, LB6, LB7
        } else if (lastSolid_ == C::ZW) {
            verdict = 1;  // LB8
            if (c == C::CM || c == C::ZWJ) c = C::AL;
        } else if ((c == C::CM || c == C::ZWJ) && last_ != C::SP) {
            verdict = 0;  // LB8a, LB9: the mark joins its base
            take = false;
        } else if (lastIsZwj_) {
            verdict = 0;  // LB8a
        } else {
            if (c == C::CM || c == C::ZWJ) c = C::AL;  // LB10
            verdict = PairVerdict(c, props);
        }

        if (take) {
            // LB25's expression, one unit further.
            if (c == C::NU)
                number_ = kInNumber;
            else if (number_ == kInNumber && Is(c, C::SY, C::IS))
                number_ = kInNumber;
            else if (number_ == kInNumber && Is(c, C::CL, C::CP))
                number_ = kAfterNumber;
            else
                number_ = 0;
            regionalRun_ = c == C::RI ? regionalRun_ + 1 : 0;
            before_ = last_;
            last_ = c;
            if (c != C::SP) lastSolid_ = c;
            lastWide_ = (props & kEastAsianWide) != 0;
            lastPictographicCn_ = (props & kPictographicUnassigned) != 0;
        }
        lastIsZwj_ = zwj;

        const bool boundary = p == 0 || BoundaryBefore(graphemes_, props);
        Take(graphemes_, props);
        if (verdict != 0 && boundary) {
            if (mandatory != nullptr) *mandatory = verdict == 2;
            return p;
        }
    }
    if (mandatory != nullptr) *mandatory = last_ == C::BK || last_ == C::CR || last_ == C::LF || last_ == C::NL;
    return text_.size();
}

namespace {

// The classes whose pairs PairBreak judges.
constexpr C kPairClasses[] = {C::ID, C::CL, C::CP, C::OP, C::NS, C::EX, C::QU};
constexpr std::size_t kClasses = static_cast<std::size_t>(C::ZWJ) + 1;

// The table, from the scanner itself: for each pair of those classes,
// whether it finds an opportunity between two characters of them; -1 for
// every other pair.
struct PairTable {
    std::int8_t Verdict[kClasses][kClasses];

    PairTable() {
        for (auto& row : Verdict) {
            for (std::int8_t& v : row) v = -1;
        }
        // A character of each class, of cluster break Other, among the
        // general punctuation, ideographic symbols, kana and fullwidth forms.
        char32_t sample[kClasses] = {};
        for (const char32_t from : {char32_t{0x2000}, char32_t{0x3000}, char32_t{0xFF01}, char32_t{0x4E00}}) {
            for (char32_t cp = from; cp < from + 0x100; ++cp) {
                const std::uint16_t props = Properties(cp);
                const auto c = static_cast<std::size_t>(ClassOf(props));
                if (sample[c] == 0 && GraphemeOf(props) == GraphemeBreak::Other) sample[c] = cp;
            }
        }
        for (const C a : kPairClasses) {
            for (const C b : kPairClasses) {
                const char32_t x = sample[static_cast<std::size_t>(a)];
                const char32_t y = sample[static_cast<std::size_t>(b)];
                if (x == 0 || y == 0) continue;
                char first[4], second[4];
                const std::string_view before = EncodeUtf8(x, first);
                const std::string pair = std::string(before).append(EncodeUtf8(y, second));
                LineBreakScanner scanner(pair);
                const bool breaks = scanner.Next() == before.size();
                Verdict[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = breaks ? 1 : 0;
            }
        }
    }
};

}  // namespace

int PairBreak(char32_t before, char32_t after) {
    static const PairTable table;
    if (before > 0x10FFFF || after > 0x10FFFF) return -1;
    const std::uint16_t a = Properties(before);
    const std::uint16_t b = Properties(after);
    if (GraphemeOf(a) != GraphemeBreak::Other || GraphemeOf(b) != GraphemeBreak::Other) return -1;
    return table.Verdict[static_cast<std::size_t>(ClassOf(a))][static_cast<std::size_t>(ClassOf(b))];
}

// LB11-LB31 between the last unit and c, which is none of BK, CR, LF, NL,
// SP, ZW, CM or ZWJ: 1 where they allow a break, 0 where not.
int LineBreakScanner::PairVerdict(LineBreakClass c, std::uint16_t props) const {
    const C left = last_;
    // The commonest pairs, letters and ideographs, which only LB28 and LB31
    // decide.
    if (left == c && (c == C::AL || c == C::ID)) return c == C::ID ? 1 : 0;
    if (c == C::WJ || left == C::WJ) return 0;                                         // LB11
    if (left == C::GL) return 0;                                                       // LB12
    if (c == C::GL && !Is(left, C::SP, C::BA, C::HY)) return 0;                        // LB12a
    if (c == C::CL || c == C::CP || c == C::EX || c == C::IS || c == C::SY) return 0;  // LB13
    if (lastSolid_ == C::OP) return 0;                                                 // LB14
    if (c == C::OP && lastSolid_ == C::QU) return 0;                                   // LB15
    if (c == C::NS && Is(lastSolid_, C::CL, C::CP)) return 0;                          // LB16
    if (c == C::B2 && lastSolid_ == C::B2) return 0;                                   // LB17
    if (left == C::SP) return 1;                                                       // LB18
    if (c == C::QU || left == C::QU) return 0;                                         // LB19
    if (c == C::CB || left == C::CB) return 1;                                         // LB20
    if (Is(c, C::BA, C::HY, C::NS) || left == C::BB) return 0;                         // LB21
    if (Is(left, C::HY, C::BA) && before_ == C::HL) return 0;                          // LB21a
    if (left == C::SY && c == C::HL) return 0;                                         // LB21b
    if (c == C::IN) return 0;                                                          // LB22
    const bool alphabetic = Is(left, C::AL, C::HL);
    if ((alphabetic && c == C::NU) || (left == C::NU && Is(c, C::AL, C::HL))) return 0;  // LB23
    if ((left == C::PR && Is(c, C::ID, C::EB, C::EM)) || (Is(left, C::ID, C::EB, C::EM) && c == C::PO))
        return 0;                                                                                          // LB23a
    if ((Is(left, C::PR, C::PO) && Is(c, C::AL, C::HL)) || (alphabetic && Is(c, C::PR, C::PO))) return 0;  // LB24
    // LB25: (PR | PO)? (OP | HY)? NU (NU | SY | IS)* (CL | CP)? (PR | PO)? unbroken.
    if (Is(left, C::PR, C::PO) && (c == C::NU || (Is(c, C::OP, C::HY) && NumberAt(text_, at_)))) return 0;
    if (Is(left, C::OP, C::HY) && c == C::NU) return 0;
    if (number_ == kInNumber && (Is(c, C::NU, C::SY, C::IS) || Is(c, C::CL, C::CP))) return 0;
    if (number_ != 0 && Is(c, C::PO, C::PR)) return 0;
    // LB26, LB27: Korean syllables.
    const bool jamo = Is(left, C::JL, C::JV, C::JT) || Is(left, C::H2, C::H3);
    if (left == C::JL && (Is(c, C::JL, C::JV) || Is(c, C::H2, C::H3))) return 0;
    if (Is(left, C::JV, C::H2) && Is(c, C::JV, C::JT)) return 0;
    if (Is(left, C::JT, C::H3) && c == C::JT) return 0;
    if (jamo && c == C::PO) return 0;
    if (left == C::PR && (Is(c, C::JL, C::JV, C::JT) || Is(c, C::H2, C::H3))) return 0;
    if (alphabetic && Is(c, C::AL, C::HL)) return 0;     // LB28
    if (left == C::IS && Is(c, C::AL, C::HL)) return 0;  // LB29
    // LB30: not before an opening or after a closing parenthesis that is
    // not East Asian.
    if (Is(left, C::AL, C::HL, C::NU) && c == C::OP && (props & kEastAsianWide) == 0) return 0;
    if (left == C::CP && !lastWide_ && Is(c, C::AL, C::HL, C::NU)) return 0;
    if (left == C::RI && c == C::RI && regionalRun_ % 2 == 1) return 0;  // LB30a
    if (c == C::EM && (left == C::EB || lastPictographicCn_)) return 0;  // LB30b
    return 1;                                                            // LB31
}

}  // namespace tidewick
