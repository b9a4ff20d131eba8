// Tabs to Spaces and Spaces to Tabs against the tools a shell user knows:
// expand -t N and unexpand -a -t N give the same bytes on random ASCII
// texts. Native only: it runs them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "tests/support/test_files.h"
#include "transforms/text_rules.h"

namespace tidewick {
namespace {

using test::Visible;

// What command prints for the file holding text.
std::string ToolOutput(const std::string& command, const std::string& text) {
    test::TempDir dir;
    const std::string file = dir.File("in.txt");
    test::WriteBytes(file, text);
    std::FILE* pipe = popen((command + " '" + file + "'").c_str(), "r");
    if (pipe == nullptr) return "(cannot run " + command + ")";
    std::string out;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    const int status = pclose(pipe);
    return status == 0 ? out : "(" + command + " failed)";
}

// Printable ASCII with many blanks and line ends; the last line has an LF.
std::string RandomAscii(std::mt19937& rng) {
    std::string text;
    const std::size_t length = rng() % 120;
    while (text.size() < length) {
        switch (rng() % 6) {
            case 0: text += '\t'; break;
            case 1: text.append(1 + rng() % 10, ' '); break;
            case 2: text += '\n'; break;
            default: text += static_cast<char>(0x21 + rng() % 94); break;
        }
    }
    return text + "\n";
}

template <typename F>
std::string Stream(F f) {
    StringSink out;
    f(out);
    return out.Text();
}

TEST(UnixTools, TabsToSpacesIsExpand) {
    std::mt19937 rng(19);
    for (int round = 0; round < 150; ++round) {
        const std::string text = RandomAscii(rng);
        const auto n = 1 + static_cast<std::int32_t>(rng() % 12);
        const std::string ours = Stream([&](TextSink& out) { TextTabsToSpaces(text, n, TextEncoding::Bytes, out); });
        ASSERT_EQ(Visible(ours), Visible(ToolOutput("expand -t " + std::to_string(n), text)))
            << Visible(text) << " at " << n;
    }
}

TEST(UnixTools, SpacesToTabsIsUnexpand) {
    std::mt19937 rng(20);
    for (int round = 0; round < 150; ++round) {
        const std::string text = RandomAscii(rng);
        const auto n = 1 + static_cast<std::int32_t>(rng() % 12);
        const std::string ours = Stream([&](TextSink& out) { TextSpacesToTabs(text, n, TextEncoding::Bytes, out); });
        ASSERT_EQ(Visible(ours), Visible(ToolOutput("unexpand -a -t " + std::to_string(n), text)))
            << Visible(text) << " at " << n;
    }
}

}  // namespace
}  // namespace tidewick
