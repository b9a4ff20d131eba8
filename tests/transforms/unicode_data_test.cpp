// The cell widths against the Unicode data they were made from, on every
// code point: the files of Debian's unicode-data, which scripts/setup.sh
// installs. Native only: the files are where the system keeps them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "transforms/utf8.h"

namespace tidewick {
namespace {

const std::string kUnicodeDir = "/usr/share/unicode";

struct Data {
    std::string version;
    // Each code point's value in the file, "" where it names none.
    std::vector<std::string> values = std::vector<std::string>(0x110000);
};

// Reads "first..last ; value # comment" lines.
Data Read(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path << ": install unicode-data (scripts/setup.sh)";
    Data data;
    std::string line;
    std::getline(file, line);
    // "# EastAsianWidth-15.0.0.txt": the version between the last '-' and ".txt".
    const std::size_t dash = line.rfind('-'), txt = line.rfind(".txt");
    if (dash != std::string::npos && txt != std::string::npos && txt > dash) data.version = line.substr(dash + 1, txt - dash - 1);
    while (std::getline(file, line)) {
        line = line.substr(0, line.find('#'));
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string::npos) continue;
        std::istringstream points(line.substr(0, semicolon));
        std::string range;
        points >> range;
        const std::size_t dots = range.find("..");
        const auto first = std::stoul(range.substr(0, dots), nullptr, 16);
        const auto last = dots == std::string::npos ? first : std::stoul(range.substr(dots + 2), nullptr, 16);
        std::istringstream rest(line.substr(semicolon + 1));
        std::string value;
        rest >> value;
        for (auto cp = first; cp <= last; ++cp) data.values[cp] = value;
    }
    return data;
}

TEST(CellWidthTable, MatchesTheUnicodeDataOnEveryCodePoint) {
    const Data eastAsian = Read(kUnicodeDir + "/EastAsianWidth.txt");
    const Data category = Read(kUnicodeDir + "/extracted/DerivedGeneralCategory.txt");
    ASSERT_EQ(eastAsian.version, std::string(CellWidthUnicodeVersion()));
    ASSERT_EQ(category.version, std::string(CellWidthUnicodeVersion()));
    int wrong = 0;
    for (char32_t cp = 0; cp < 0x110000 && wrong < 10; ++cp) {
        const std::string& gc = category.values[cp];
        const std::string& ea = eastAsian.values[cp];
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
    EXPECT_EQ(CellWidth(0x110000), 1) << "past Unicode: one cell, as an invalid byte";
}

}  // namespace
}  // namespace tidewick
