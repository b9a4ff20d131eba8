// Cell widths, clusters and line breaks against the Unicode data they were
// made from: Unicode's own test files, and the properties of every code
// point. The files are Debian's unicode-data (scripts/setup.sh installs
// it), in TIDEWICK_UNICODE_DIR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "transforms/unicode_break.h"
#include "transforms/utf8.h"

namespace tidewick {
namespace {

// The data directory comes from TIDEWICK_UNICODE_DIR, and every path below is built on it.
const std::string kUnicodeDir = TIDEWICK_UNICODE_DIR;

// Encodes one code point into an owned std::string so that callers can concatenate the results.
std::string Utf8Of(char32_t cp) {
    char bytes[4];
    return std::string(EncodeUtf8(cp, bytes));
}

// A line of a break test: "÷ 0020 × 0308 ÷" and a comment.
struct BreakTestLine {
    int number;
    std::string text;
    std::vector<std::size_t> breaks;  // the ÷ inside the text, as byte offsets
    // The raw line, printed with failures.
    std::string line;
};

std::vector<BreakTestLine> ReadBreakTest(const std::string& path) {
    std::ifstream file(path);
    // EXPECT rather than ASSERT: a missing file fails the test and yields an empty list, which the
    // callers' size checks then stop on.
    EXPECT_TRUE(file) << path << ": install unicode-data (scripts/setup.sh)";
    std::string header;
    std::getline(file, header);
    // The header must contain "-" plus BreakUnicodeVersion() plus ".txt", which ties the test file
    // to the tables' Unicode version.
    EXPECT_NE(header.find("-" + std::string(BreakUnicodeVersion()) + ".txt"), std::string::npos) << header;
    std::vector<BreakTestLine> lines;
    std::string line;
    for (int number = 2; std::getline(file, line); ++number) {
        const std::string data = line.substr(0, line.find('#'));
        // Comment-only and blank lines are skipped, but the line number still counts them.
        if (data.find_first_not_of(" \t") == std::string::npos) continue;
        BreakTestLine test{number, "", {}, line};
        std::istringstream tokens(data);
        for (std::string token; tokens >> token;) {
            if (token == "\xC3\xB7") {  // ÷
                // A leading ÷ at offset 0 is dropped, because neither ClusterBoundaries nor the
                // scanner reports offset 0.
                if (!test.text.empty()) test.breaks.push_back(test.text.size());
            } else if (token != "\xC3\x97") {  // ×
                // Any token other than ÷ or × is a hex code point. For example, "0308" is added as
                // its two-byte UTF-8 encoding.
                test.text += Utf8Of(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
            }
        }
        // A trailing ÷ at the text's end is dropped as well. "÷ 0020 × 0308 ÷" gives a 3-byte text
        // with no breaks.
        if (!test.breaks.empty() && test.breaks.back() == test.text.size()) test.breaks.pop_back();
        lines.push_back(test);
    }
    return lines;
}

std::vector<std::size_t> ClusterBoundaries(std::string_view text) {
    std::vector<std::size_t> found;
    // The loop starts after the first cluster, so the list holds every cluster start except 0, as
    // the break test lines do.
    for (std::size_t at = ClusterSize(text); at < text.size(); at += ClusterSize(text.substr(at))) found.push_back(at);
    return found;
}

TEST(UnicodeBreakTests, EveryGraphemeBreakTestLinePasses) {
    const auto lines = ReadBreakTest(kUnicodeDir + "/auxiliary/GraphemeBreakTest.txt");
    // The size guard keeps a short or missing file from passing with nothing checked.
    ASSERT_GT(lines.size(), 500u);
    for (const BreakTestLine& t : lines) EXPECT_EQ(ClusterBoundaries(t.text), t.breaks) << t.number << ": " << t.line;
}

// The scanner gives UAX #14's opportunities but those inside a grapheme
// cluster (a space and the combining mark after it, which LB10 alone would
// separate; an ideograph and an emoji modifier): the file's breaks, less
// those.
// No line is left out.
TEST(UnicodeBreakTests, EveryLineBreakTestLinePassesOutsideClusters) {
    const auto lines = ReadBreakTest(kUnicodeDir + "/auxiliary/LineBreakTest.txt");
    // The line break file has many more lines than the grapheme file, hence the larger floor.
    ASSERT_GT(lines.size(), 7000u);
    int insideClusters = 0;
    for (const BreakTestLine& t : lines) {
        const std::vector<std::size_t> boundaries = ClusterBoundaries(t.text);
        std::vector<std::size_t> expected;
        // The file's breaks are kept only where a cluster boundary also falls. The others are
        // counted and left out of the expected list.
        for (std::size_t p : t.breaks) {
            if (std::find(boundaries.begin(), boundaries.end(), p) != boundaries.end())
                expected.push_back(p);
            else
                ++insideClusters;
        }
        std::vector<std::size_t> got;
        LineBreakScanner scanner(t.text);
        // Next without a flag pointer, read until it reports the end.
        for (std::size_t p; (p = scanner.Next()) < t.text.size();) got.push_back(p);
        EXPECT_EQ(got, expected) << t.number << ": " << t.line;
    }
    // The clusters leave most of the file's breaks alone.
    EXPECT_LT(insideClusters, 400) << "breaks inside clusters";
}

// "first..last ; value # comment" lines: each code point's values, a bit
// for each value the file names.
struct PropertyFile {
    // The version is the text between the header's last "-" and ".txt"; it stays empty if the
    // header lacks either.
    std::string version;
    // The value names in first-seen order; a name's index is its bit in `values`.
    std::vector<std::string> names;
    // One 64-bit mask for each code point from 0 to 0x10FFFF, which is why a file may name at most
    // 64 values.
    std::vector<std::uint64_t> values = std::vector<std::uint64_t>(0x110000);

    bool Has(char32_t cp, const std::string& value) const {
        const auto at = std::find(names.begin(), names.end(), value);
        // A name the file never used gives false, not a failure.
        return at != names.end() && (values[cp] >> (at - names.begin()) & 1) != 0;
    }
    // The value of a file that gives each code point one.
    std::string One(char32_t cp, const std::string& otherwise) const {
        // For a zero mask the fallback is returned, since __builtin_ctzll is undefined on zero.
        // Otherwise the lowest set bit, which is the earliest-named value, is used.
        return values[cp] == 0 ? otherwise : names[__builtin_ctzll(values[cp])];
    }
};

PropertyFile ReadProperties(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path << ": install unicode-data (scripts/setup.sh)";
    PropertyFile data;
    std::string line;
    std::getline(file, line);
    // A header ending "Name-X.txt" yields "X".
    const std::size_t dash = line.rfind('-'), txt = line.rfind(".txt");
    if (dash != std::string::npos && txt != std::string::npos && txt > dash)
        data.version = line.substr(dash + 1, txt - dash - 1);
    while (std::getline(file, line)) {
        line = line.substr(0, line.find('#'));
        const std::size_t semicolon = line.find(';');
        // Lines that have no ";" after the comment is stripped, such as blank ones, carry no data.
        if (semicolon == std::string::npos) continue;
        std::istringstream points(line.substr(0, semicolon));
        std::string range;
        points >> range;
        const std::size_t dots = range.find("..");
        const auto first = std::stoul(range.substr(0, dots), nullptr, 16);
        // A range is either "first..last" or a single hex code point, in which case first and last
        // are equal.
        const auto last = dots == std::string::npos ? first : std::stoul(range.substr(dots + 2), nullptr, 16);
        std::istringstream rest(line.substr(semicolon + 1));
        std::string value;
        // Only the first token after ";" is read as the value.
        rest >> value;
        auto name = std::find(data.names.begin(), data.names.end(), value);
        if (name == data.names.end()) name = data.names.insert(name, value);
        const std::uint64_t bit = std::uint64_t{1} << (name - data.names.begin());
        // The bits are ORed in, so a code point listed several times, as in emoji-data, keeps
        // every value.
        for (auto cp = first; cp <= last; ++cp) data.values[cp] |= bit;
    }
    EXPECT_LE(data.names.size(), 64u) << path;
    return data;
}

bool Surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

TEST(UnicodeBreakTables, LineBreakClassesMatchTheDataOnEveryCodePoint) {
    const PropertyFile lineBreak = ReadProperties(kUnicodeDir + "/LineBreak.txt");
    const PropertyFile category = ReadProperties(kUnicodeDir + "/extracted/DerivedGeneralCategory.txt");
    ASSERT_EQ(lineBreak.version, std::string(BreakUnicodeVersion()));
    ASSERT_EQ(category.version, std::string(BreakUnicodeVersion()));
    int wrong = 0;
    // The loop stops after ten mismatches to keep the output readable.
    for (char32_t cp = 0; cp < 0x110000 && wrong < 10; ++cp) {
        // Unlisted code points default to XX and Cn, then go through the same LB1 resolution that
        // the class test checks.
        std::string lb = lineBreak.One(cp, "XX");
        const std::string gc = category.One(cp, "Cn");
        if (lb == "AI" || lb == "SG" || lb == "XX") lb = "AL";
        if (lb == "SA") lb = gc == "Mn" || gc == "Mc" ? "CM" : "AL";
        if (lb == "CJ") lb = "NS";
        if (LineBreakClassName(LineBreakClassOf(cp)) != lb) {
            ++wrong;
            ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(cp) << ": "
                          << LineBreakClassName(LineBreakClassOf(cp)) << ", the data says " << lb;
        }
    }
}

// The grapheme and emoji properties, each code point's seen through the
// clusters it makes with characters of known properties.
TEST(UnicodeBreakTables, GraphemePropertiesMatchTheDataOnEveryCodePoint) {
    const PropertyFile grapheme = ReadProperties(kUnicodeDir + "/auxiliary/GraphemeBreakProperty.txt");
    const PropertyFile emoji = ReadProperties(kUnicodeDir + "/emoji/emoji-data.txt");
    const PropertyFile eastAsian = ReadProperties(kUnicodeDir + "/EastAsianWidth.txt");
    ASSERT_EQ(grapheme.version, std::string(BreakUnicodeVersion()));
    const std::string zwj = "\xE2\x80\x8D", grin = "\xF0\x9F\x98\x80", acute = "\xCC\x81", vs16 = "\xEF\xB8\x8F";
    const std::string jamoL = "\xE1\x84\x80", jamoV = "\xE1\x85\xA1", jamoT = "\xE1\x86\xA8";
    const std::string ri = "\xF0\x9F\x87\xA9";
    // Checks whether the text is a single cluster.
    const auto whole = [](const std::string& text) { return ClusterSize(text) == text.size(); };
    // Checks whether the scanner's first opportunity in a + b falls exactly between them.
    const auto breaksBetween = [](const std::string& a, const std::string& b) {
        const std::string text = a + b;
        LineBreakScanner scanner(text);
        return scanner.Next() == a.size();
    };
    int wrong = 0;
    for (char32_t cp = 0; cp < 0x110000 && wrong < 10; ++cp) {
        if (Surrogate(cp)) continue;
        const std::string c = Utf8Of(cp);
        // Code points absent from the grapheme file get "Other".
        const std::string g = grapheme.One(cp, "Other");
        const bool control = g == "Control" || g == "CR" || g == "LF";
        const bool pictographic = emoji.Has(cp, "Extended_Pictographic");
        const bool presentation = emoji.Has(cp, "Emoji_Presentation");
        const bool isEmoji = emoji.Has(cp, "Emoji");
        const std::string lb = LineBreakClassName(LineBreakClassOf(cp)).data();
        const std::string ea = eastAsian.One(cp, "N");
        const bool wide = ea == "F" || ea == "W" || ea == "H";
        // What the scanner and the clusters show, and what the data says.
        const struct {
            const char* what;
            bool shown;
            bool said;
        } checks[] = {
            {"joins a letter before it", whole("a" + c), g == "Extend" || g == "ZWJ" || g == "SpacingMark"},
            {"joins a letter after it", whole(c + "a"), g == "Prepend"},
            {"takes a mark", whole(c + acute), !control},
            {"joins an emoji after a ZWJ", whole(c + zwj + grin), pictographic},
            {"a ZWJ that joins emoji", whole(grin + c + grin), g == "ZWJ"},
            {"an Extend inside a ZWJ sequence", whole(grin + c + zwj + grin), g == "Extend"},
            {"joins a leading jamo", whole(c + jamoL), g == "L" || g == "Prepend"},
            {"joins a vowel jamo", whole(c + jamoV), g == "L" || g == "LV" || g == "V" || g == "Prepend"},
            {"joins a trailing jamo", whole(c + jamoT),
             g == "LV" || g == "LVT" || g == "V" || g == "T" || g == "Prepend"},
            {"pairs with a regional indicator", whole(c + ri), g == "Regional_Indicator" || g == "Prepend"},
            {"two cells alone", ClusterCells(c) == 2, presentation || CellWidth(cp) == 2},
            {"two cells with VS16", control || ClusterCells(c + vs16) == 2,
             control || presentation || isEmoji || CellWidth(cp) == 2},
            {"an opening bracket a letter stays with (LB30)", lb != "OP" || !breaksBetween("a", c),
             lb != "OP" || !wide},
            {"a closing bracket a letter stays with (LB30)", lb != "CP" || !breaksBetween(c, "a"), lb != "CP" || !wide},
        };
        for (const auto& check : checks) {
            if (check.shown != check.said) {
                ++wrong;
                ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(cp) << " (" << g << ", " << lb
                              << "): " << check.what << " is " << check.shown << ", the data says " << check.said;
            }
        }
    }
}

TEST(CellWidthTable, MatchesTheUnicodeDataOnEveryCodePoint) {
    const PropertyFile eastAsian = ReadProperties(kUnicodeDir + "/EastAsianWidth.txt");
    const PropertyFile category = ReadProperties(kUnicodeDir + "/extracted/DerivedGeneralCategory.txt");
    ASSERT_EQ(eastAsian.version, std::string(CellWidthUnicodeVersion()));
    ASSERT_EQ(category.version, std::string(CellWidthUnicodeVersion()));
    int wrong = 0;
    for (char32_t cp = 0; cp < 0x110000 && wrong < 10; ++cp) {
        const std::string gc = category.One(cp, "");
        const std::string ea = eastAsian.One(cp, "");
        // Marks that take no room and format characters: none, but the soft
        // hyphen, which terminals show. East Asian Wide and Fullwidth: two.
        const int expected = (gc == "Mn" || gc == "Me" || gc == "Cf") && cp != 0xAD ? 0
                             : ea == "W" || ea == "F"                           ? 2
                                                                                : 1;
        if (CellWidth(cp) != expected) {
            ++wrong;
            ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(cp) << " (" << gc << ", " << ea
                          << "): " << CellWidth(cp) << " cells, the data says " << expected;
        }
    }
    // A value past U+10FFFF measures one cell, like an invalid byte.
    EXPECT_EQ(CellWidth(0x110000), 1) << "past Unicode: one cell, as an invalid byte";
}

}  // namespace
}  // namespace tidewick
