// The portable INI reader and writer: the text core by tables, the file
// adapters through a temporary directory.
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/new_file.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace tidewick {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::string_view_literals;
using test::Exists;
using test::ReadBytes;
using test::TempDir;
using test::Visible;
using test::WriteBytes;

// Builds runs of one byte, to probe where the value buffer cuts long values.
std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// ---------------------------------------------------------------------------
// IniGetString

struct GetCase {
    // One read: the INI text, the section and key asked for, the default, and what IniGetString
    // must return.
    const char* why;
    std::string text;
    std::string_view section, key, def;
    std::string value;
};

// Each row is one lookup. Names match without regard to case, and blanks around a name or value
// are dropped while blanks inside are kept. Only the first section with a matching name is
// searched, and the first matching key wins. Values are cut at 254 bytes. The long-default and
// long-line tests expect kIniValueMax bytes for the same cut, so that constant must equal 254 for
// all of them to agree.
const GetCase kGetCases[] = {
    // Found and missing.
    {"plain key", "[Settings]\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", "0", "5"},
    {"empty text", "", "Settings", "LeftMargin", "0", "0"},
    {"missing section", "[Other]\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", "D", "D"},
    {"missing key", "[Settings]\r\nRightMargin=5\r\n", "Settings", "LeftMargin", "D", "D"},
    {"empty value is empty, not the default", "[Settings]\r\nLeftMargin=\r\n", "Settings", "LeftMargin", "D", ""},
    {"line without = gives the default", "[Settings]\r\nLeftMargin\r\n", "Settings", "LeftMargin", "D", "D"},
    {"value holding =", "[Settings]\r\nLeftMargin=1=2\r\n", "Settings", "LeftMargin", "D", "1=2"},

    // Names.
    {"section and key in other case", "[sETTINGS]\r\nleftMARGIN=5\r\n", "Settings", "LeftMargin", "D", "5"},
    {"query in other case", "[Settings]\r\nLeftMargin=5\r\n", "SETTINGS", "leftmargin", "D", "5"},
    {"blanks around the query", "[Settings]\r\nLeftMargin=5\r\n", " \tSettings ", " LeftMargin\t", "D", "5"},
    {"blanks inside a name count", "[Settings]\r\nLeft  Margin=5\r\n", "Settings", "Left Margin", "D", "D"},
    {"prefix of a section name", "[Settings]\r\nLeftMargin=5\r\n", "Setting", "LeftMargin", "D", "D"},
    {"prefix of a key name", "[Settings]\r\nLeftMargin=5\r\n", "Settings", "Left", "D", "D"},
    {"key before any section", "LeftMargin=5\r\n[Settings]\r\n", "Settings", "LeftMargin", "D", "D"},
    {"no section name finds the keys at the top", "LeftMargin=5\r\n[S]\r\n", "", "LeftMargin", "D", "5"},
    {"no section name finds only the top, not []", "[]\r\nLeftMargin=5\r\n", "", "LeftMargin", "D", "D"},
    {"first of two equal keys", "[Settings]\r\nLeftMargin=1\r\nleftmargin=2\r\n", "Settings", "LeftMargin", "D", "1"},
    {"only the first of two equal sections", "[Settings]\r\nA=1\r\n[Settings]\r\nLeftMargin=2\r\n", "Settings",
     "LeftMargin", "D", "D"},
    {"comment line names no key", "[Settings]\r\n;LeftMargin=5\r\n", "Settings", "LeftMargin", "D", "D"},
    {"# starts no comment, but names another key", "[Settings]\r\n#LeftMargin=5\r\n", "Settings", "LeftMargin",
     "D", "D"},
    {"blank key query finds a key with no name", "[Settings]\r\n=5\r\n", "Settings", "", "D", "5"},

    // Section headers.
    {"blanks inside the brackets", "[ \tSettings\x1A ]\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", "D", "5"},
    {"text after the last ]", "[Settings] ; note\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", "D", "5"},
    {"the name runs to the last ]", "[Settings]x]\r\nLeftMargin=5\r\n", "Settings]x", "LeftMargin", "D", "5"},
    {"[ without ] is a key", "[Settings\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", "D", "D"},
    {"indented header", "   [Settings]\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", "D", "5"},

    // Blanks and line ends.
    {"blanks around = and value", "[Settings]\r\n  LeftMargin \t=\t 5 \t\r\n", "Settings", "LeftMargin", "D", "5"},
    {"VT, FF and ^Z are blanks", "[Settings]\r\nLeftMargin=\v\f\x1A" "5\x1A\v\f\r\n", "Settings", "LeftMargin", "D",
     "5"},
    {"a non-breaking space is no blank", "[Settings]\r\nLeftMargin=5\xA0\r\n", "Settings", "LeftMargin", "D",
     "5\xA0"},
    {"blanks inside a value stay", "[Settings]\r\nLeftMargin=1 2\r\n", "Settings", "LeftMargin", "D", "1 2"},
    {"LF line ends", "[Settings]\nA=1\nLeftMargin=5\n", "Settings", "LeftMargin", "D", "5"},
    {"CR line ends", "[Settings]\rA=1\rLeftMargin=5\r", "Settings", "LeftMargin", "D", "5"},
    {"no newline at the end", "[Settings]\r\nLeftMargin=5", "Settings", "LeftMargin", "D", "5"},
    {"blank lines", "\r\n\r\n[Settings]\r\n\r\n  \r\nLeftMargin=5\r\n\r\n", "Settings", "LeftMargin", "D", "5"},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[Settings]\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", "D", "5"},
    {"high bytes are kept", "[Settings]\r\nName=caf\xE9\x81\xFF\r\n", "Settings", "Name", "D", "caf\xE9\x81\xFF"},

    // NUL bytes end names and values.
    {"NUL in a value", "[Settings]\r\nLeftMargin=1\0" "2\r\n"s, "Settings", "LeftMargin", "D", "1"},
    {"NUL in a section name", "[Set\0tings]\r\nA=5\r\n"s, "Set", "A", "D", "5"},

    // Quotes.
    {"double quotes", "[S]\r\nk=\"5\"\r\n", "S", "k", "D", "5"},
    {"single quotes", "[S]\r\nk='5'\r\n", "S", "k", "D", "5"},
    {"blanks inside quotes stay", "[S]\r\nk=\"  5  \"\r\n", "S", "k", "D", "  5  "},
    {"empty quotes", "[S]\r\nk=\"\"\r\n", "S", "k", "D", ""},
    {"a lone quote stays", "[S]\r\nk=\"\r\n", "S", "k", "D", "\""},
    {"unmatched quotes stay", "[S]\r\nk=\"5'\r\n", "S", "k", "D", "\"5'"},
    {"opening quote only stays", "[S]\r\nk=\"5\r\n", "S", "k", "D", "\"5"},

    // The 255-byte buffer.
    {"254 bytes fit", "[S]\r\nk=" + Repeat('1', 254) + "\r\n", "S", "k", "D", Repeat('1', 254)},
    {"255 bytes lose the last", "[S]\r\nk=" + Repeat('1', 254) + "9\r\n", "S", "k", "D", Repeat('1', 254)},
    {"300 bytes give 254", "[S]\r\nk=" + Repeat('2', 300) + "\r\n", "S", "k", "D", Repeat('2', 254)},
    {"quoted, 253 inside", "[S]\r\nk=\"" + Repeat('3', 253) + "\"\r\n", "S", "k", "D", Repeat('3', 253)},
    {"quoted, 254 inside: the cut quote costs a byte", "[S]\r\nk=\"" + Repeat('4', 254) + "\"\r\n", "S", "k", "D",
     Repeat('4', 253)},
    {"quoted, 255 inside", "[S]\r\nk=\"" + Repeat('5', 255) + "\"\r\n", "S", "k", "D", Repeat('5', 254)},

    // The default text.
    {"default loses trailing spaces", "", "S", "k", "5  ", "5"},
    {"default keeps other trailing blanks", "", "S", "k", " 5\t", " 5\t"},
    {"default loses its quotes", "", "S", "k", "'5' ", "5"},
};

// Visible renders control and high bytes readably, so a failing row shows what differed. The
// message also repeats the row's text, section and key.
TEST(IniGetString, ReadsAsTheProfileFunctions) {
    for (const GetCase& c : kGetCases) {
        EXPECT_EQ(Visible(IniGetString(c.text, c.section, c.key, c.def)), Visible(c.value))
            << c.why << ": text \"" << Visible(c.text) << "\" [" << c.section << "] " << c.key;
    }
}

// The default text is subject to the same length cut as a value read from the file.
TEST(IniGetString, LongDefaultIsCutTo254Bytes) {
    const std::string def = Repeat('7', 300);
    EXPECT_EQ(IniGetString("", "S", "k", def), Repeat('7', kIniValueMax));
}

// ---------------------------------------------------------------------------
// IniSetString

struct SetCase {
    // One write: the text before, the name and value to store, and the full text expected after.
    const char* why;
    std::string text;
    std::string_view section, key, value;
    std::optional<std::string> result;  // none: the text already holds the value
};

// Once anything changes, the whole text is laid out anew. Blank lines and blanks around names and
// = go away, every line ends in CR LF, text after ] is dropped, and an empty section header is not
// written. The new value is compared with the old one case-sensitively, after its leading blanks
// are dropped. When they match, IniSetString returns nothing, so the caller writes nothing and an
// untidy file stays as it is.
const SetCase kSetCases[] = {
    // New file, new section, new key.
    {"empty text", "", "Settings", "LeftMargin", "5", "[Settings]\r\nLeftMargin=5\r\n"},
    {"blank text", " \r\n\t\r\n", "Settings", "LeftMargin", "5", "[Settings]\r\nLeftMargin=5\r\n"},
    {"new section after the others", "[Other]\r\na=1\r\n", "Settings", "LeftMargin", "5",
     "[Other]\r\na=1\r\n[Settings]\r\nLeftMargin=5\r\n"},
    {"new key at the end of its section", "[Settings]\r\nA=1\r\n[Other]\r\nb=2\r\n", "Settings", "LeftMargin", "5",
     "[Settings]\r\nA=1\r\nLeftMargin=5\r\n[Other]\r\nb=2\r\n"},
    {"new key in the first of two equal sections", "[Settings]\r\nA=1\r\n[Settings]\r\nLeftMargin=2\r\n",
     "Settings", "LeftMargin", "5", "[Settings]\r\nA=1\r\nLeftMargin=5\r\n[Settings]\r\nLeftMargin=2\r\n"},
    {"new key in a section with no keys at the end", "[Settings]", "Settings", "LeftMargin", "5",
     "[Settings]\r\nLeftMargin=5\r\n"},

    // Replacing.
    {"replaces the value", "[Settings]\r\nLeftMargin=1\r\n", "Settings", "LeftMargin", "-5",
     "[Settings]\r\nLeftMargin=-5\r\n"},
    {"keeps the spelling of the names", "[SETTINGS]\r\nleftmargin=1\r\n", "Settings", "LeftMargin", "5",
     "[SETTINGS]\r\nleftmargin=5\r\n"},
    {"replaces the first of two equal keys", "[Settings]\r\nLeftMargin=1\r\nLeftMargin=2\r\n", "Settings",
     "LeftMargin", "5", "[Settings]\r\nLeftMargin=5\r\nLeftMargin=2\r\n"},
    {"gives a key without = its value", "[Settings]\r\nLeftMargin\r\n", "Settings", "LeftMargin", "5",
     "[Settings]\r\nLeftMargin=5\r\n"},
    {"gives an empty value its value", "[Settings]\r\nLeftMargin=\r\n", "Settings", "LeftMargin", "5",
     "[Settings]\r\nLeftMargin=5\r\n"},
    {"a quoted value differs", "[Settings]\r\nLeftMargin=\"5\"\r\n", "Settings", "LeftMargin", "5",
     "[Settings]\r\nLeftMargin=5\r\n"},
    {"values compare with their case", "[S]\r\nk=abc\r\n", "S", "k", "ABC", "[S]\r\nk=ABC\r\n"},

    // Unchanged.
    {"same value", "[Settings]\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", "5", std::nullopt},
    {"same value in an untidy file", "[Settings]\n\n  LeftMargin  =  5  \n\n", "settings", "LEFTMARGIN", "5",
     std::nullopt},
    {"same value after the blanks before it", "[Settings]\r\nLeftMargin=5\r\n", "Settings", "LeftMargin", " \t5",
     std::nullopt},
    {"same empty value", "[Settings]\r\nLeftMargin=\r\n", "Settings", "LeftMargin", "", std::nullopt},

    // The rewritten layout.
    {"blank lines and blanks go, CR LF everywhere",
     "\r\n[ Settings ]\n\n  LeftMargin = 1 \n; note = here\r\n\r\n[Other]\rx = y\r", "Settings", "LeftMargin", "5",
     "[Settings]\r\nLeftMargin=5\r\n; note=here\r\n[Other]\r\nx=y\r\n"},
    {"keys before any section stay first", "top=1\r\n=x\r\n[Settings]\r\n", "Settings", "LeftMargin", "5",
     "top=1\r\n=x\r\n[Settings]\r\nLeftMargin=5\r\n"},
    {"of a run of keys with no name, one stays", "=x\r\n=y\r\n[S]\r\n=z\r\nk=1\r\n= w\r\n", "S", "k", "2",
     "=x\r\n[S]\r\n=z\r\nk=2\r\n=w\r\n"},
    {"an empty section name writes no header", "[]\r\nk=4\r\n[S]\r\nk=1\r\n", "S", "k", "2",
     "k=4\r\n[S]\r\nk=2\r\n"},
    {"text after ] goes", "[Settings] ; note\r\nLeftMargin=1\r\n", "Settings", "LeftMargin", "5",
     "[Settings]\r\nLeftMargin=5\r\n"},
    {"a header without ] stays a key", "[Settings\r\nLeftMargin=1\r\n", "Settings", "LeftMargin", "5",
     "[Settings\r\nLeftMargin=1\r\n[Settings]\r\nLeftMargin=5\r\n"},
    {"the UTF-8 byte-order mark stays", "\xEF\xBB\xBF[Settings]\r\nLeftMargin=1\r\n", "Settings", "LeftMargin", "5",
     "\xEF\xBB\xBF[Settings]\r\nLeftMargin=5\r\n"},
    {"high bytes stay", "[Other]\r\nv=\x80\x81\xE9\xFF\r\n", "Settings", "LeftMargin", "5",
     "[Other]\r\nv=\x80\x81\xE9\xFF\r\n[Settings]\r\nLeftMargin=5\r\n"},
    {"names and values end at NUL", "[S]\r\nk=1\0" "2\r\nj\0unk=3\r\n"s, "S", "k", "5",
     "[S]\r\nk=5\r\nj=3\r\n"},

    // Blanks in what is written.
    {"blanks before the value go, after it stay", "", "S", "k", " \t5 ", "[S]\r\nk=5 \r\n"},
    {"a new name loses blanks before it, keeps those after", "", " S\t", " k\t", "5", "[S\t]\r\nk\t=5\r\n"},
    {"an existing name is found through blanks", "[S]\r\nk=1\r\n", " S\t", " k\t", "5", "[S]\r\nk=5\r\n"},
};

// The assertion makes sure every row is one IniWriteAccepted passes. The table therefore covers
// only writes the file adapters would actually attempt.
TEST(IniSetString, WritesAsTheProfileFunctions) {
    for (const SetCase& c : kSetCases) {
        ASSERT_TRUE(IniWriteAccepted(c.section, c.key, c.value)) << c.why;
        const std::optional<std::string> got = IniSetString(c.text, c.section, c.key, c.value);
        const std::string shown = got ? Visible(*got) : "(unchanged)";
        const std::string expected = c.result ? Visible(*c.result) : "(unchanged)";
        EXPECT_EQ(shown, expected) << c.why << ": text \"" << Visible(c.text) << "\"";
    }
}

// Round trip: for every row, reading the same key back from the text after the write must give the
// stored value.
TEST(IniSetString, WhatIsWrittenReadsBack) {
    for (const SetCase& c : kSetCases) {
        const std::optional<std::string> got = IniSetString(c.text, c.section, c.key, c.value);
        // When IniSetString returns nothing, the original text already holds the value and is what
        // gets read.
        const std::string after = got ? *got : c.text;
        // Reads drop the blanks after a value, as they drop all blanks around it.
        std::string_view value = c.value;
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        // The "(missing)" default makes a key the write failed to place show up as a mismatch
        // instead of an empty string.
        EXPECT_EQ(Visible(IniGetString(after, c.section, c.key, "(missing)")), Visible(value)) << c.why;
    }
}

// ---------------------------------------------------------------------------
// IniWriteAccepted

struct AcceptCase {
    // One check: a section, key and value, and whether a write of them is let through.
    const char* why;
    std::string_view section, key, value;
    bool accepted;
};

// Refused writes are those whose lines would not read back as written. That covers CR, LF or NUL
// anywhere; an empty or blank section or key; = inside a key; and a key that opens with [ after
// its blanks, which could be read as a header.
const AcceptCase kAcceptCases[] = {
    {"plain", "Settings", "LeftMargin", "5", true},
    {"empty value", "Settings", "LeftMargin", "", true},
    {"blanks around the names", " Settings ", " LeftMargin ", " 5 ", true},
    {"comment-like key", "Settings", ";note", "5", true},
    {"] in the section", "Set]tings", "LeftMargin", "5", true},
    {"LF in the value would add a line", "Settings", "LeftMargin", "5\nRightMargin=9", false},
    {"CR in the value", "Settings", "LeftMargin", "5\r", false},
    {"CR LF in the section", "Settings]\r\n[Other", "LeftMargin", "5", false},
    {"LF in the key", "Settings", "Left\nMargin", "5", false},
    {"NUL in the value", "Settings", "LeftMargin", "5\0" "6"sv, false},
    {"NUL in the key", "Settings", "Left\0Margin"sv, "5", false},
    {"empty section", "", "LeftMargin", "5", false},
    {"blank section", " \t", "LeftMargin", "5", false},
    {"empty key", "Settings", "", "5", false},
    {"blank key", "Settings", "  ", "5", false},
    {"= in the key would not read back", "Settings", "Left=Margin", "5", false},
    {"[ opening the key could make a header", "Settings", " [Other]", "5", false},
};

// The message shows all three strings through Visible, because the refused ones hold control
// bytes.
TEST(IniWriteAccepted, RefusesWhatWouldNotReadBack) {
    for (const AcceptCase& c : kAcceptCases) {
        EXPECT_EQ(IniWriteAccepted(c.section, c.key, c.value), c.accepted)
            << c.why << ": [" << Visible(c.section) << "] \"" << Visible(c.key) << "\" = \"" << Visible(c.value)
            << "\"";
    }
}

// ---------------------------------------------------------------------------
// The file adapters

class IniFileTest : public ::testing::Test {
protected:
    // Full path of a file inside this test's temporary directory.
    std::string Path(std::string_view name) const { return dir_.File(name); }

    // Sorted names of everything in the directory, so a test can demand exactly the file and its
    // lock file with nothing else left beside them.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The fixture object, and so this TempDir object, is made anew for each test.
    TempDir dir_;
};

// What a directory holds after saves: the file and the lock file left beside it.
const std::vector<std::string> kSettled = {"tidewick.ini", "tidewick.ini.lock"};

// A read of a missing file gives the default and creates neither the file nor a lock file.
TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", Path("tidewick.ini")), "7");
    EXPECT_TRUE(Listing().empty()) << "reading creates nothing";
}

// A first write makes a file of one section and one key, with CR LF line ends.
TEST_F(IniFileTest, WriteCreatesTheFile) {
    const std::string path = Path("tidewick.ini");
    EXPECT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path));
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nLeftMargin=5\r\n"));
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "5");
}

// Two saves in a row leave the settings file and the lock file, which stays after a save, and no
// temporary file.
TEST_F(IniFileTest, WriteLeavesNoOtherFileBehind) {
    const std::string path = Path("tidewick.ini");
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path));
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "6", path));
    EXPECT_EQ(Listing(), kSettled);
}

// Writes "tidewick.ini.new" and then ".new1" through ".new99", 100 files in all. The expected
// listing is those names plus kSettled, sorted because Listing sorts.
TEST_F(IniFileTest, StaleTemporariesNeitherBlockASaveNorAreTouched) {
    // An older version named its temporary path.new, then .new1 to .new99,
    // and gave up when all were taken.
    const std::string path = Path("tidewick.ini");
    std::vector<std::string> expected = kSettled;
    for (int n = 0; n < 100; ++n) {
        const std::string name = "tidewick.ini.new" + (n == 0 ? std::string() : std::to_string(n));
        WriteBytes(Path(name), "mine");
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path));
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "6", path));
    // The stale files still hold their own bytes after two saves.
    EXPECT_EQ(ReadBytes(path + ".new"), "mine");
    EXPECT_EQ(ReadBytes(path + ".new99"), "mine");
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nLeftMargin=6\r\n"));
    EXPECT_EQ(Listing(), expected);
}

// The stored value already equals "5" once names are matched without case and blanks are trimmed.
// Nothing is written, so the untidy bytes survive unchanged.
TEST_F(IniFileTest, UnchangedValueLeavesTheFileAsItIs) {
    const std::string path = Path("tidewick.ini");
    const std::string untidy = "\r\n[settings]\n  leftmargin =  5 \n\n;note\n";
    WriteBytes(path, untidy);
    EXPECT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path));
    EXPECT_EQ(Visible(ReadBytes(path)), Visible(untidy));
}

// Changing one key rewrites the whole file with CR LF line ends, but keeps the other section and
// keys in their order.
TEST_F(IniFileTest, WriteKeepsEverythingElse) {
    const std::string path = Path("tidewick.ini");
    WriteBytes(path, "[Other]\nx=1\n[Settings]\nLeftMargin=1\nRightMargin=70\n");
    EXPECT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path));
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Other]\r\nx=1\r\n[Settings]\r\nLeftMargin=5\r\nRightMargin=70\r\n"));
}

// A value holding CR LF is refused before the file is touched. The call returns false and the old
// bytes stay.
TEST_F(IniFileTest, RefusedWriteChangesNothing) {
    const std::string path = Path("tidewick.ini");
    WriteBytes(path, "[Settings]\r\nLeftMargin=1\r\n");
    EXPECT_FALSE(IniWriteString("Settings", "LeftMargin", "5\r\nRightMargin=9", path));
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nLeftMargin=1\r\n"));
}

// With the parent directory missing, the save fails and nothing at all appears in the temporary
// directory, not even a lock file.
TEST_F(IniFileTest, MissingDirectoryFailsAndCreatesNothing) {
    const std::string path = (dir_.Path() / "missing" / "tidewick.ini").string();
    EXPECT_FALSE(IniWriteString("Settings", "LeftMargin", "5", path));
    EXPECT_TRUE(Listing().empty());
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "7");
}

// A directory at the settings path takes no write, stays a directory, and reads as the default.
TEST_F(IniFileTest, DirectoryIsNoSettingsFile) {
    const std::string path = Path("tidewick.ini");
    fs::create_directory(path);
    EXPECT_FALSE(IniWriteString("Settings", "LeftMargin", "5", path));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "7");
}

// A file opening with FF FE is treated as UTF-16. Reads give the default, writes are refused, and
// its bytes stay. The s suffix keeps the embedded NULs in the literal.
TEST_F(IniFileTest, Utf16FileIsLeftAlone) {
    const std::string path = Path("tidewick.ini");
    const std::string utf16 = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0" "1\0\r\0\n\0"s;
    WriteBytes(path, utf16);
    EXPECT_EQ(IniReadString("S", "k", "7", path), "7");
    EXPECT_FALSE(IniWriteString("S", "k", "2", path));
    EXPECT_EQ(Visible(ReadBytes(path)), Visible(utf16));
}

// A file of exactly kIniFileMax bytes is still read. For example, head is 26 bytes, so fits is 26
// + 1 + (kIniFileMax - 29) + 2 = kIniFileMax.
TEST_F(IniFileTest, AFileBeyondTheLimitIsReadAsUnreadableAndLeftAlone) {
    const std::string path = Path("tidewick.ini");
    const std::string head = "[Settings]\r\nLeftMargin=1\r\n";
    std::string fits = head + ";" + std::string(kIniFileMax - head.size() - 3, 'x') + "\r\n";
    ASSERT_EQ(fits.size(), kIniFileMax);
    WriteBytes(path, fits);
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "1") << "a file of the limit's size is read";

    WriteBytes(path, head);
    // Growing the file by one byte past the limit makes it unreadable: the read gives the default
    // and the write is refused.
    fs::resize_file(path, kIniFileMax + 1);  // sparse where the file system allows
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "7");
    EXPECT_FALSE(IniWriteString("Settings", "LeftMargin", "5", path));
    // The refused save neither shortens nor rewrites the file, though its lock file is created, as
    // the listing shows.
    EXPECT_EQ(fs::file_size(path), kIniFileMax + 1) << "never truncated";
    EXPECT_EQ(ReadBytes(path).substr(0, head.size()), head);
    EXPECT_EQ(Listing(), kSettled);
}

// A damaged file's bytes and what reading LeftMargin gives from it.
struct HostileFileCase {
    const char* why;
    std::string bytes;
    std::string leftMargin;  // what a read of LeftMargin gives, default "7"
};

// NUL bytes end values, so "3\0junk" reads as "3". Every byte value, including stray CR, LF and [,
// may come before the section. A 100000-byte value reads back cut to kIniValueMax bytes.
const HostileFileCase kHostileFiles[] = {
    {"NUL bytes only", std::string(4096, '\0'), "7"},
    {"NUL bytes around the section", std::string(10, '\0') + "\r\n[Settings]\r\nLeftMargin=3\0junk\r\n" +
                                         std::string(10, '\0'), "3"},
    {"every byte value, then the section", [] {
         // All 256 byte values in order, ahead of a normal section.
         std::string all;
         for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
         return all + "\r\n[Settings]\r\nLeftMargin=4\r\nRightMargin=70\r\n";
     }(), "4"},
    {"a line longer than any buffer", "[Settings]\r\nLeftMargin=" + std::string(100000, '9') + "\r\n",
     std::string(kIniValueMax, '9')},
};

// Each case overwrites the same path. The test reads, records RightMargin, stores LeftMargin, and
// then requires the new value, the unchanged RightMargin, and no leftover files.
TEST_F(IniFileTest, BinaryFilesReadWithoutHarmAndTakeAWrite) {
    const std::string path = Path("tidewick.ini");
    for (const HostileFileCase& c : kHostileFiles) {
        WriteBytes(path, c.bytes);
        EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), c.leftMargin) << c.why;
        const std::string right = IniReadString("Settings", "RightMargin", "78", path);
        EXPECT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path)) << c.why;
        EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "5") << c.why;
        EXPECT_EQ(IniReadString("Settings", "RightMargin", "78", path), right) << c.why << ": other keys untouched";
        EXPECT_EQ(Listing(), kSettled) << c.why;
    }
}

TEST_F(IniFileTest, ARewriteNeverOpensWithAByteOrderMarkItHadNot) {
    // Found by the settings fuzzer: the blank before the first key went, and
    // the rewritten file began with FF FE, read as UTF-16 ever after, or with
    // EF BB BF, which made the rest of that line a section header.
    const std::string path = Path("tidewick.ini");
    // Each file starts with a blank followed by byte-order-mark bytes. A rewrite that drops
    // leading blanks could bring those bytes to the front. Storing and then reading Spaces1Tab
    // back proves the result still parses as a normal INI text.
    for (const std::string& first : {"\f\xFF\xFE"s, " \xFE\xFF=1"s, "\v\xEF\xBB\xBF[Settings]\r\nHI=1\r\n"s}) {
        WriteBytes(path, first);
        ASSERT_TRUE(IniWriteString("Settings", "Spaces1Tab", "8", path)) << Visible(first);
        EXPECT_EQ(IniReadString("Settings", "Spaces1Tab", "0", path), "8") << Visible(first);
    }
}

// The reason is empty for a missing or readable file, and a fixed phrase otherwise. The file is
// turned, in order, into UTF-16, an empty file grown past the limit, and a directory.
TEST_F(IniFileTest, UnreadReasonSaysWhyAFileGivesOnlyDefaults) {
    const std::string path = Path("tidewick.ini");
    EXPECT_EQ(IniUnreadReason(path), "") << "no file: nothing to say";
    WriteBytes(path, "[Settings]\r\nLeftMargin=1\r\n");
    EXPECT_EQ(IniUnreadReason(path), "");
    WriteBytes(path, "\xFF\xFE[\0S\0]\0"s);
    EXPECT_EQ(IniUnreadReason(path), "in UTF-16");
    WriteBytes(path, "");
    fs::resize_file(path, kIniFileMax + 1);
    EXPECT_EQ(IniUnreadReason(path), "larger than 1 MiB");
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_EQ(IniUnreadReason(path), "not a regular file");
}

// ---------------------------------------------------------------------------
// Saves at the same time

// Natively the lock belongs to the process, so another save is another
// process; on Windows it belongs to the open file, and another handle in this
// process stands for it.
#ifndef _WIN32
// Whether a save of another process would get the lock at lockPath now.
bool FreeForAnotherSave(const std::string& lockPath) {
    // The child tries the lock with zero wait and reports through its exit status. _exit never
    // returns, so the SaveLock temporary is never destroyed, and its lock ends with the child
    // process.
    const pid_t child = fork();
    if (child == 0) _exit(SaveLock(lockPath, std::chrono::milliseconds(0)).Held() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The lock at lockPath held by a save of another process until the object goes.
class OtherSave {
public:
    // Two pipes coordinate with the child. On ready, the child sends one byte saying whether it
    // got the lock. On release, the parent holds the write end, and the child waits until that end
    // is closed. If either pipe fails, no child starts and Held stays false.
    explicit OtherSave(const std::string& lockPath) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child closes the ends it does not use, so closing the parent's end of release
            // gives the child EOF.
            close(ready[0]);
            close(release[1]);
            // With zero wait, the lock is either taken at once or not at all. It is held for as
            // long as the child lives.
            const SaveLock lock(lockPath, std::chrono::milliseconds(0));
            const char held = lock.Held() ? 1 : 0;
            char end = 0;
            // Held until the test closes its end of the pipe.
            if (write(ready[1], &held, 1) == 1) {
                while (read(release[0], &end, 1) < 0 && errno == EINTR) continue;
            }
            _exit(0);
        }
        // The parent closes the child's ends, so a child that dies before writing gives EOF on
        // ready rather than a hang.
        close(ready[1]);
        close(release[0]);
        char held = 0;
        held_ = read(ready[0], &held, 1) == 1 && held == 1;
        close(ready[0]);
        release_ = release[1];
    }
    // Closing release lets the child's read return and the child exit. Waiting for it means the
    // lock is free by the time the destructor returns.
    ~OtherSave() {
        close(release_);
        waitpid(pid_, nullptr, 0);
    }
    OtherSave(const OtherSave&) = delete;
    OtherSave& operator=(const OtherSave&) = delete;

    bool Held() const { return held_; }
    // The holder the system names.
    std::int64_t Process() const { return pid_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// Runs each of saves at once in a process of its own; whether each returned true.
std::vector<bool> AtOnce(const std::vector<std::function<bool()>>& saves) {
    // Every child blocks reading the start pipe until the parent closes both of its ends, so all
    // saves start together. A child's result is true only when it exited normally with 0. If the
    // pipe cannot be made, every result is false.
    int start[2];
    if (pipe(start) != 0) return std::vector<bool>(saves.size(), false);
    std::vector<pid_t> children;
    for (const std::function<bool()>& save : saves) {
        const pid_t child = fork();
        if (child == 0) {
            // Each child closes its inherited write end; otherwise its own copy would keep the
            // start pipe open and the read would never see EOF.
            close(start[1]);
            char go = 0;
            while (read(start[0], &go, 1) < 0 && errno == EINTR) continue;  // until the test closes the pipe
            _exit(save() ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    std::vector<bool> results;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        results.push_back(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return results;
}
#else
// On Windows a second SaveLock in this process contends with the first, because the lock belongs
// to the open file.
bool FreeForAnotherSave(const std::string& lockPath) {
    return SaveLock(lockPath, std::chrono::milliseconds(0)).Held();
}

class OtherSave {
public:
    // The lock is taken in the constructor with zero wait and released when the object goes.
    explicit OtherSave(const std::string& lockPath) : lock_(lockPath, std::chrono::milliseconds(0)) {}
    bool Held() const { return lock_.Held(); }
    std::int64_t Process() const { return 0; }  // Windows does not name the holder

private:
    SaveLock lock_;
};

// Threads stand in for processes. Each one waits on the shared future, and set_value releases them
// all at once.
std::vector<bool> AtOnce(const std::vector<std::function<bool()>>& saves) {
    std::promise<void> start;
    const std::shared_future<void> go = start.get_future().share();
    std::vector<std::future<bool>> running;
    for (const std::function<bool()>& save : saves) {
        running.push_back(std::async(std::launch::async, [go, save] {
            go.wait();
            return save();
        }));
    }
    start.set_value();
    std::vector<bool> results;
    for (std::future<bool>& r : running) results.push_back(r.get());
    return results;
}
#endif

// The lock file of the save under test, and how many hook calls found it free.
std::string lockUnderTest;
// The save hook is a plain function, so what it reads and records lives in globals. Each test
// resets these before installing it.
int stagesUnlocked = 0;
std::vector<IniSaveStage> stagesSeen;

// Called by the save at each stage. It records the stage and counts the stages at which another
// save could have taken the lock.
void ProbeTheLock(IniSaveStage stage) {
    stagesSeen.push_back(stage);
    if (FreeForAnotherSave(lockUnderTest)) ++stagesUnlocked;
}

// The hook sees Read and then Written, and the lock is busy at both. It is free again once the
// save returns. The problem string starts as "untouched" so the test can show that the save clears
// it.
TEST_F(IniFileTest, TheLockIsHeldFromTheReadUntilTheNewFileIsInPlace) {
    const std::string path = Path("tidewick.ini");
    lockUnderTest = path + ".lock";
    stagesUnlocked = 0;
    stagesSeen.clear();
    SetIniSaveHook(ProbeTheLock);
    std::string problem = "untouched";
    const bool stored = IniWriteString("Settings", "LeftMargin", "5", path, &problem);
    SetIniSaveHook(nullptr);
    EXPECT_TRUE(stored);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(stagesSeen, (std::vector<IniSaveStage>{IniSaveStage::Read, IniSaveStage::Written}));
    EXPECT_EQ(stagesUnlocked, 0);
    EXPECT_TRUE(FreeForAnotherSave(lockUnderTest)) << "released when the save is done";
}

// Several keys are one save: the file read and replaced once, under one lock
// waited for once, and laid out as saves of one key after the other.
TEST_F(IniFileTest, SeveralKeysAreOneSave) {
    // One save of four keys: one Read and one Written stage. Keys already present are replaced in
    // place, and new ones are appended in the order given. "HI = 1" is tidied to "HI=1" because
    // any change rewrites the layout.
    const std::string path = Path("tidewick.ini");
    WriteBytes(path, "[Settings]\nHI = 1\nRightMargin=70\n");
    stagesSeen.clear();
    lockUnderTest = path + ".lock";
    SetIniSaveHook(ProbeTheLock);
    const bool stored =
        IniWriteStrings("Settings", {{"AlignType", "2"}, {"HI", "1"}, {"RightMargin", "60"}, {"LeftMargin", "4"}}, path);
    SetIniSaveHook(nullptr);
    EXPECT_TRUE(stored);
    EXPECT_EQ(stagesSeen, (std::vector<IniSaveStage>{IniSaveStage::Read, IniSaveStage::Written}));
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nHI=1\r\nRightMargin=60\r\nAlignType=2\r\nLeftMargin=4\r\n"));

    stagesSeen.clear();
    SetIniSaveHook(ProbeTheLock);
    // All values are already held, so the save stops after the read and nothing is written.
    EXPECT_TRUE(IniWriteStrings("Settings", {{"HI", "1"}, {"LeftMargin", "4"}}, path));
    SetIniSaveHook(nullptr);
    EXPECT_EQ(stagesSeen, std::vector<IniSaveStage>{IniSaveStage::Read}) << "values it holds: nothing written";

    // One refused value refuses the whole save, so HI keeps 1 rather than taking 0.
    EXPECT_FALSE(IniWriteStrings("Settings", {{"HI", "0"}, {"LeftMargin", "4\r\nHI=1"}}, path));
    EXPECT_EQ(IniReadString("Settings", "HI", "", path), "1") << "one refused value: nothing stored";
}

// Another process holds the lock. With a zero wait, the save still stores the value and returns
// true. Its problem text names the lock path, the holder's pid when the system gives one, and the
// time waited.
TEST_F(IniFileTest, ASaveThatCannotHaveTheLockGoesAheadAndSaysWhoHeldIt) {
    const std::string path = Path("tidewick.ini");
    WriteBytes(path, "[Settings]\r\nRightMargin=70\r\n");
    const OtherSave other(path + ".lock");
    ASSERT_TRUE(other.Held());
    std::string problem;
    EXPECT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path, &problem, std::chrono::milliseconds(0)));
    const std::string holder = other.Process() > 0 ? " (process " + std::to_string(other.Process()) + ")" : "";
    EXPECT_EQ(problem, path + ".lock: another save" + holder + " held it for 0 ms");
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nRightMargin=70\r\nLeftMargin=5\r\n"));

    // A lock tried directly afterwards reports busy, with the same text, so both paths word the
    // problem alike.
    const SaveLock mine(path + ".lock", std::chrono::milliseconds(0));
    EXPECT_TRUE(mine.Busy());
    EXPECT_EQ(mine.Problem(), problem);
}

// No lock file can be made in a missing directory. The failure shows only in the false return; the
// lock problem stays empty.
TEST_F(IniFileTest, AMissingDirectoryIsNoLockProblem) {
    std::string problem = "untouched";
    EXPECT_FALSE(IniWriteString("Settings", "LeftMargin", "5", (dir_.Path() / "missing" / "tidewick.ini").string(),
                                &problem));
    EXPECT_EQ(problem, "");
}

// In each of 25 rounds, four concurrent saves each store the round number under their own key. All
// four must then read back that round's number, so no save wrote back a key value it read before
// another save replaced the file.
TEST_F(IniFileTest, ConcurrentSavesOfDifferentKeysKeepEveryKey) {
    // Each round, every save stores its own key at once with the others;
    // without the lock a save that read the file before another's rename
    // writes that key's old value back.
    const std::string path = Path("tidewick.ini");
    const std::vector<std::string> keys = {"LeftMargin", "RightMargin", "AddIndentsLast", "Spaces1Tab"};
    constexpr int kRounds = 25;
    for (int round = 1; round <= kRounds; ++round) {
        std::vector<std::function<bool()>> saves;
        for (const std::string& key : keys) {
            saves.push_back([&, key] {
                std::string problem;
                return IniWriteString("Settings", key, std::to_string(round), path, &problem) && problem.empty();
            });
        }
        for (const bool saved : AtOnce(saves)) EXPECT_TRUE(saved) << "round " << round;
        for (const std::string& key : keys) {
            ASSERT_EQ(IniReadString("Settings", key, "missing", path), std::to_string(round))
                << key << " in round " << round << ": " << Visible(ReadBytes(path));
        }
    }
    EXPECT_EQ(Listing(), kSettled);
}

// Whether files without write permission still open for writing here, as
// they do for an administrator.
bool PermissionsBindUs(const std::string& probe) {
    WriteBytes(probe, "");
    fs::permissions(probe, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    std::FILE* file = std::fopen(probe.c_str(), "r+b");
    if (file) std::fclose(file);
    fs::permissions(probe, fs::perms::owner_write, fs::perm_options::add);
    fs::remove(probe);
    return file == nullptr;
}

// Skipped for users, such as administrators, who write through permissions.
TEST_F(IniFileTest, ReadOnlyFileIsNotChanged) {
    if (!PermissionsBindUs(Path("probe"))) GTEST_SKIP() << "read-only files are writable for this user";
    const std::string path = Path("tidewick.ini");
    WriteBytes(path, "[Settings]\r\nLeftMargin=1\r\n");
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(IniWriteString("Settings", "LeftMargin", "5", path));
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "1");
    // Write permission is given back once the checks are done.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

#ifndef _WIN32
// The rewrite puts a new file in place, yet mode 0640 (owner read and write, group read) carries
// over to it.
TEST_F(IniFileTest, WriteKeepsTheFilesPermissions) {
    const std::string path = Path("tidewick.ini");
    WriteBytes(path, "[Settings]\r\nLeftMargin=1\r\n");
    const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, perms);
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path));
    EXPECT_EQ(fs::status(path).permissions(), perms);
}

// A dangling link sits at the old temporary name. The save must not write through it, must not
// rename it into place, and must leave it as a link.
TEST_F(IniFileTest, WriteNeverFollowsALinkAtItsTemporaryName) {
    const std::string path = Path("tidewick.ini");
    const std::string victim = Path("victim");
    fs::create_symlink(victim, path + ".new");  // dangling
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path));
    EXPECT_FALSE(Exists(victim)) << "nothing written through the link";
    EXPECT_TRUE(fs::is_symlink(path + ".new"));
    EXPECT_FALSE(fs::is_symlink(path)) << "the link did not become the settings file";
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nLeftMargin=5\r\n"));

    // With the link's target now existing, a second save still leaves that file's bytes alone.
    WriteBytes(victim, "kept");
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "6", path));
    EXPECT_EQ(ReadBytes(victim), "kept") << "nor through a link to an existing file";
}

// With no permissions at all, a user who can still open the file (root) skips the test. Otherwise
// the read gives the default, the write is refused, and the bytes are unchanged once read
// permission is back.
TEST_F(IniFileTest, AnUnreadableFileGivesTheDefaultAndIsNotRewritten) {
    const std::string path = Path("tidewick.ini");
    WriteBytes(path, "[Settings]\r\nLeftMargin=1\r\n");
    fs::permissions(path, fs::perms::none);
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe != nullptr) {
        std::fclose(probe);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        GTEST_SKIP() << "this user (root) reads files without read permission";
    }
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "7");
    EXPECT_FALSE(IniWriteString("Settings", "LeftMargin", "5", path));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nLeftMargin=1\r\n"));
}

// A save through a symbolic link changes the file the link names and leaves the link a link.
TEST_F(IniFileTest, WriteThroughALinkChangesTheFileItNames) {
    fs::create_directory(dir_.Path() / "real");
    const std::string real = (dir_.Path() / "real" / "tidewick.ini").string();
    WriteBytes(real, "[Settings]\r\nLeftMargin=1\r\n");
    const std::string link = Path("tidewick.ini");
    fs::create_symlink(real, link);
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "5", link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Visible(ReadBytes(real)), Visible("[Settings]\r\nLeftMargin=5\r\n"));
}
// The reader opened before the save still sees the old 26 bytes, which fit its 64-byte buffer,
// while a new open sees the new text.
TEST_F(IniFileTest, ReplacesTheFileWholeWhereTheDirectoryAllows) {
    // A reader that opened the old file keeps reading the old bytes: the new
    // file took the name, nothing was written over.
    const std::string path = Path("tidewick.ini");
    WriteBytes(path, "[Settings]\r\nLeftMargin=1\r\n");
    std::FILE* reader = std::fopen(path.c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "5", path));
    char old[64] = {};
    const std::size_t n = std::fread(old, 1, sizeof old, reader);
    std::fclose(reader);
    EXPECT_EQ(Visible(std::string(old, n)), Visible("[Settings]\r\nLeftMargin=1\r\n"));
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nLeftMargin=5\r\n"));
}

// The links to make, each as name and target, and the file that should end up holding the saved
// value.
struct DanglingLinkCase {
    const char* why;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it names
    std::string written;  // the file that takes the value; empty: the save fails
};

// Relative targets resolve against the link's own directory, "dotfiles" is created for each case,
// and a missing directory or a loop of links makes the save fail.
const DanglingLinkCase kDanglingLinks[] = {
    {"names a file beside it", {{"tidewick.ini", "real.ini"}}, "real.ini"},
    {"names a file in another directory", {{"tidewick.ini", "dotfiles/tidewick.ini"}}, "dotfiles/tidewick.ini"},
    {"through a second link", {{"tidewick.ini", "hop"}, {"hop", "dotfiles/real.ini"}}, "dotfiles/real.ini"},
    {"into a missing directory", {{"tidewick.ini", "missing/real.ini"}}, ""},
    {"a loop of links", {{"tidewick.ini", "hop"}, {"hop", "tidewick.ini"}}, ""},
};

// Each case gets its own TempDir. After the save, every link must still name its original target,
// and a failed save must have created nothing named "missing".
TEST(IniDanglingLink, TheTargetIsCreatedAndTheLinkKept) {
    for (const DanglingLinkCase& c : kDanglingLinks) {
        const TempDir dir;
        fs::create_directory(dir.Path() / "dotfiles");
        for (const auto& [name, target] : c.links) fs::create_symlink(target, dir.Path() / name);
        const std::string path = dir.File("tidewick.ini");
        EXPECT_EQ(IniWriteString("Settings", "LeftMargin", "5", path), !c.written.empty()) << c.why;
        for (const auto& [name, target] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir.Path() / name)) << c.why << ": " << name << " is still a link";
            EXPECT_EQ(fs::read_symlink(dir.Path() / name).string(), target) << c.why;
        }
        if (c.written.empty()) {
            EXPECT_FALSE(Exists(dir.File("missing"))) << c.why;
            continue;
        }
        EXPECT_EQ(Visible(ReadBytes(dir.File(c.written))), Visible("[Settings]\r\nLeftMargin=5\r\n")) << c.why;
        EXPECT_EQ(IniReadString("Settings", "LeftMargin", "7", path), "5") << c.why;
    }
}

// Runs save in a child process that file permissions bind. As root, which
// writes into read-only directories, the child gives dir and what it holds
// to the user nobody and becomes that user. The child's exit status is what
// save returns; 100 when it could not become nobody.
int InChildBoundByPermissions(const fs::path& dir, int (*save)()) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            bool given = chown(dir.c_str(), kNobody, kNobody) == 0;
            for (const auto& entry : fs::directory_iterator(dir))
                given = given && lchown(entry.path().c_str(), kNobody, kNobody) == 0;
            if (!given || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
        }
        _exit(save());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the child's save reports: bit 0 stored, bit 1 a lock problem said.
std::string savePath;
int SaveLeftMargin5() {
    std::string problem;
    const bool stored = IniWriteString("Settings", "LeftMargin", "5", savePath, &problem);
    return (stored ? 1 : 0) | (problem.empty() ? 0 : 2);
}

// Whether a file, a writable file and an earlier lock file exist before the save, and whether the
// save should store and report a lock problem.
struct ReadOnlyDirectoryCase {
    const char* why;
    bool file, fileWritable, lockFile;
    bool stored, lockProblem;
};

// The directory is made read-only, so no new lock or temporary file can be made in it. A writable
// file is then written in place, without a lock unless a lock file already existed, and with a
// lock problem reported only when it had to go without.
const ReadOnlyDirectoryCase kReadOnlyDirectories[] = {
    {"writable file: written in place, saved without the lock", true, true, false, true, true},
    {"writable file and a lock file from before: written in place, locked", true, true, true, true, false},
    {"read-only file: left as it is", true, false, true, false, false},
    {"no file: nothing created", false, false, true, false, false},
};

TEST(IniReadOnlyDirectory, AWritableFileIsWrittenInPlace) {
    for (const ReadOnlyDirectoryCase& c : kReadOnlyDirectories) {
        const TempDir dir;
        savePath = dir.File("tidewick.ini");
        const std::string before = "[Settings]\r\nRightMargin=70\r\nLeftMargin=12345\r\n";
        if (c.file) WriteBytes(savePath, before);
        if (c.file && !c.fileWritable) fs::permissions(savePath, fs::perms::owner_read);
        if (c.lockFile) WriteBytes(savePath + ".lock", "");
        // The file's identity is taken before the directory turns read-only.
        struct stat old = {};
        stat(savePath.c_str(), &old);
        fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);

        const int result = InChildBoundByPermissions(dir.Path(), SaveLeftMargin5);
        // Permissions are given back before the directory is read or the test is skipped.
        fs::permissions(dir.Path(), fs::perms::owner_all);
        if (result == 100) GTEST_SKIP() << "cannot become the user nobody here";
        EXPECT_EQ((result & 1) != 0, c.stored) << c.why << " (exit " << result << ")";
        EXPECT_EQ((result & 2) != 0, c.lockProblem) << c.why << " (exit " << result << ")";
        EXPECT_EQ(Exists(savePath + ".lock"), c.lockFile) << c.why;
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++entries;
        // Only the file and lock file that existed before may be in the directory, counted as 0 or
        // 1 each.
        EXPECT_EQ(entries, std::size_t{c.file} + std::size_t{c.lockFile}) << c.why << ": nothing left beside";
        if (!c.file) continue;
        struct stat now = {};
        stat(savePath.c_str(), &now);
        // The same inode shows the file was written in place, not replaced. Going from "12345" to
        // "5" checks that the old tail was cut off.
        EXPECT_EQ(now.st_ino, old.st_ino) << c.why << ": the same file";
        EXPECT_EQ(Visible(ReadBytes(savePath)),
                  Visible(c.stored ? "[Settings]\r\nRightMargin=70\r\nLeftMargin=5\r\n" : before))
            << c.why << ": shorter content leaves no tail";
    }
}

// Root saving into a user's directory leaves the file, and a lock file it
// makes there, to the user, whose own saves then go on as before.
TEST(IniOwner, ASaveByRootKeepsTheFilesOwnerAndMode) {
    // Root saves a 0640 file in a directory owned by 65534. The file and the lock file root
    // creates must both end up owned by that user, and the mode must stay.
    if (geteuid() != 0) GTEST_SKIP() << "only root can save a file of another user";
    constexpr uid_t kNobody = 65534;
    const TempDir dir;
    savePath = dir.File("tidewick.ini");
    WriteBytes(savePath, "[Settings]\r\nLeftMargin=1\r\n");
    ASSERT_EQ(chown(dir.Path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(savePath.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(savePath.c_str(), 0640), 0);

    ASSERT_TRUE(IniWriteString("Settings", "LeftMargin", "4", savePath));
    for (const std::string& name : {savePath, savePath + ".lock"}) {
        struct stat now = {};
        ASSERT_EQ(stat(name.c_str(), &now), 0) << name;
        EXPECT_EQ(now.st_uid, kNobody) << name;
        EXPECT_EQ(now.st_gid, kNobody) << name;
    }
    struct stat now = {};
    stat(savePath.c_str(), &now);
    EXPECT_EQ(now.st_mode & 07777, 0640u);

    // The user's own save, run as that user, must exit 1: stored, with no lock problem, so the
    // lock file root made is usable by the user.
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
        _exit(SaveLeftMargin5());
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "nobody's save, stored and locked: " << status;
    EXPECT_EQ(IniReadString("Settings", "LeftMargin", "", savePath), "5");
}

// ---------------------------------------------------------------------------
// Interrupted saves

// Whether the directory takes unnamed files, which nothing, not even a kill,
// can leave behind.
bool TakesUnnamedFiles(const fs::path& dir) {
#ifdef O_TMPFILE
    // O_TMPFILE opens a file without a name in the directory. Without the flag, or where the file
    // system refuses it, the answer is false.
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0) close(fd);
    return fd >= 0;
#else
    return false;
#endif
}

// Read by the hook inside the child: the stage at which to signal and the signal to send.
IniSaveStage interruptAt = IniSaveStage::Read;
int interruptWith = 0;

// Sends the chosen signal to this process when the save reaches the chosen stage.
void Interrupt(IniSaveStage stage) {
    if (stage == interruptAt) kill(getpid(), interruptWith);
}

// One interruption: the stage, the signal, whether the new value ends up stored, and whether the
// case needs unnamed temporary files.
struct InterruptCase {
    const char* why;
    IniSaveStage stage;
    int signal;
    bool saved;      // held back, the signal ends the process only after the save
    bool needsUnnamed;
};

// Catchable signals are held until the save finishes, so the file holds the new value and the
// process then dies of that same signal. SIGKILL cannot be held, so the old bytes stay. A kill
// after the new file is written leaves nothing behind only if that file was unnamed.
const InterruptCase kInterrupts[] = {
    {"Ctrl-C after the read", IniSaveStage::Read, SIGINT, true, false},
    {"termination with the new file written", IniSaveStage::Written, SIGTERM, true, false},
    {"hang-up with the new file written", IniSaveStage::Written, SIGHUP, true, false},
    {"kill after the read", IniSaveStage::Read, SIGKILL, false, false},
    {"kill with the new file written, not yet in place", IniSaveStage::Written, SIGKILL, false, true},
};

TEST(IniInterruptedSave, LeavesNothingBehindAndTheNextSaveWorks) {
    for (const InterruptCase& c : kInterrupts) {
        const TempDir dir;
        if (c.needsUnnamed && !TakesUnnamedFiles(dir.Path())) {
            std::printf("skipped \"%s\": this file system has no unnamed files\n", c.why);
            continue;
        }
        const std::string path = dir.File("tidewick.ini");
        const std::string before = "[Settings]\r\nLeftMargin=1\r\n";
        WriteBytes(path, before);
        interruptAt = c.stage;
        interruptWith = c.signal;
        const pid_t child = fork();
        if (child == 0) {
            SetIniSaveHook(Interrupt);
            IniWriteString("Settings", "LeftMargin", "5", path);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The child must have died of the very signal sent, not reached its _exit(0).
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.why << ": status " << status;
        EXPECT_EQ(Visible(ReadBytes(path)), Visible(c.saved ? "[Settings]\r\nLeftMargin=5\r\n" : before)) << c.why;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Only the file and lock file remain, whatever the stage of the kill.
        EXPECT_EQ(names, kSettled) << c.why;

        // A following save in the parent must still succeed, so the dead child's lock did not
        // outlive it.
        EXPECT_TRUE(IniWriteString("Settings", "RightMargin", "70", path)) << c.why;
        EXPECT_EQ(IniReadString("Settings", "RightMargin", "0", path), "70") << c.why;
    }
}
#endif

}  // namespace
}  // namespace tidewick
