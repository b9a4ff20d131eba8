// The settings contract: path, conversion, and integer reads and writes
// through a real file (the profile functions on Windows, our INI code
// elsewhere).
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::Exists;
using test::ReadBytes;
using test::TempDir;
using test::Visible;
using test::WriteBytes;

// Limits of int32, used for the wraparound and extreme-value cases below.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

#ifdef _WIN32
// Chooses the expected results that differ between the profile functions on Windows and the INI
// code elsewhere.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// ---------------------------------------------------------------------------
// SettingTextToInt

struct ConversionCase {
    const char* why;
    std::string text;
    std::int32_t value;
};

// Conversion works modulo 2^32. For example, 4294967297 = 2^32 + 1 gives 1, 2147483648 = 2^31
// wraps to the smallest int, and -4294967295 = -(2^32 - 1) gives 1. 1 followed by 100 zeros is
// 2^100 * 5^100, a multiple of 2^32, so it gives 0. Only leading C white space is skipped, and at
// most one sign is taken.
const ConversionCase kConversionCases[] = {
    {"12 preceded by a blank", " 12", 12},
    {"minus sign", "-3", -3},
    {"plus sign", "+7", 7},
    {"digits then letters", "12abc", 12},
    {"letters only", "abc", 0},
    {"empty text", "", 0},
    {"2^32 + 1 wraps to 1", "4294967297", 1},
    {"minus alone", "-", 0},
    {"plus alone", "+", 0},
    {"blank between sign and digits", "- 5", 0},
    {"two signs", "+-5", 0},
    {"every C white space before the number", " \t\n\v\f\r42", 42},
    {"^Z is no C white space", "\x1A" "5", 0},
    {"a non-breaking space is no C white space", "\xA0" "5", 0},
    {"blank after the digits ends them", "12 34", 12},
    {"decimal point ends the digits", "3.9", 3},
    {"no hexadecimal", "0x10", 0},
    {"largest int", "2147483647", kMax},
    {"smallest int", "-2147483648", kMin},
    {"largest int + 1 wraps to the smallest", "2147483648", kMin},
    {"2^32 - 1 is -1", "4294967295", -1},
    {"minus (2^32 - 1) is 1", "-4294967295", 1},
    {"300 leading zeros", std::string(300, '0') + "7", 7},
    {"1 and 100 zeros is a multiple of 2^32", "1" + std::string(100, '0'), 0},
    {"minus 1 and 100 zeros", "-1" + std::string(100, '0'), 0},
    {"20 nines: 10^20 - 1 modulo 2^32", "99999999999999999999", 1661992959},
};

TEST(SettingTextToInt, ConvertsAsCsAtoiWithWraparound) {
    for (const ConversionCase& c : kConversionCases) {
        EXPECT_EQ(SettingTextToInt(c.text), c.value) << c.why << ": text \"" << Visible(c.text) << "\"";
    }
}

// ---------------------------------------------------------------------------
// SettingReadsAsInteger

struct IntegerCase {
    const char* why;
    std::string text;
    bool integer;
};

// Stricter than the conversion: the whole text must be one number in int32 range, with only spaces
// or tabs around it and at most ten digits. So "0000000042" passes, eleven digits fail, and a
// trailing CR fails.
const IntegerCase kIntegerCases[] = {
    {"digits", "12", true},
    {"blanks around, a sign", " \t-12 ", true},
    {"a plus sign", "+7", true},
    {"the smallest int", "-2147483648", true},
    {"the largest int", "2147483647", true},
    {"ten digits with leading zeros", "0000000042", true},
    {"empty", "", false},
    {"a sign alone", "-", false},
    {"letters after the digits", "12abc", false},
    {"a blank inside", "12 34", false},
    {"beyond 32 bits", "2147483648", false},
    {"below 32 bits", "-2147483649", false},
    {"eleven digits", "00000000042", false},
    {"a CR is no blank here", "12\r", false},
    {"a decimal point", "3.9", false},
};

// Each case prints its label and the visible text when it fails.
TEST(SettingReadsAsInteger, AcceptsOnlyTheIntegerTheTextShows) {
    for (const IntegerCase& c : kIntegerCases) {
        EXPECT_EQ(SettingReadsAsInteger(c.text), c.integer) << c.why << ": text \"" << Visible(c.text) << "\"";
    }
}

// ---------------------------------------------------------------------------
// SettingsFile

struct PathCase {
    const char* why;
    std::string_view configDir;
    std::string_view onWindows;
    std::string_view elsewhere;
};

// The directory is kept byte for byte: one separator and the file name are appended, and nothing
// is trimmed or merged. For example, "C:\\Mail\\" becomes "C:\\Mail\\\\tidewick.ini" on Windows.
const PathCase kPathCases[] = {
    {"plain directory", "C:\\Mail", "C:\\Mail\\tidewick.ini", "C:\\Mail/tidewick.ini"},
    {"a trailing backslash stays, nothing is removed", "C:\\Mail\\", "C:\\Mail\\\\tidewick.ini",
     "C:\\Mail\\/tidewick.ini"},
    {"a trailing slash stays", "/home/a/", "/home/a/\\tidewick.ini", "/home/a//tidewick.ini"},
    {"empty before the host names a directory", "", "\\tidewick.ini", "/tidewick.ini"},
    {"blanks are kept", " dir ", " dir \\tidewick.ini", " dir /tidewick.ini"},
    {"high bytes are kept", "C:\\Caf\xE9", "C:\\Caf\xE9\\tidewick.ini", "C:\\Caf\xE9/tidewick.ini"},
};

TEST(SettingsFile, JoinsDirectorySeparatorAndName) {
    for (const PathCase& c : kPathCases) {
        // Picks the expectation for the platform this test was built for.
        const std::string_view expected = kWindows ? c.onWindows : c.elsewhere;
        EXPECT_EQ(Visible(SettingsFile(c.configDir)), Visible(expected)) << c.why;
    }
}

// ---------------------------------------------------------------------------
// ReadIntSetting and WriteIntSetting through files

// Each file gets a name of its own: the profile functions may keep a file
// they have seen, and a rewrite within the same clock tick can look unchanged.
class SettingsFileTest : public ::testing::Test {
protected:
    // Names case1.ini, case2.ini and so on without creating the file.
    std::string NewFile() { return dir_.File("case" + std::to_string(++files_) + ".ini"); }
    // Creates a new file holding bytes and returns its path.
    std::string FileWith(std::string_view bytes) {
        std::string path = NewFile();
        WriteBytes(path, bytes);
        return path;
    }

    TempDir dir_;
    int files_ = 0;
};

TEST_F(SettingsFileTest, NoFileGivesEachCallersDefault) {
    const std::string path = NewFile();
    // The defaults span zero, negatives and both int32 limits, so each caller's own default comes
    // back unchanged.
    for (const std::int32_t def : {0, 78, 72, -1, kMin, kMax}) {
        EXPECT_EQ(ReadIntSetting(kSettingsSection, "RightMargin", def, path), def) << "default " << def;
    }
    // A read of a missing file must not create it.
    EXPECT_FALSE(Exists(path)) << "reading creates nothing";
}

struct StoredCase {
    const char* why;
    std::string file;
    std::int32_t def;
    std::int32_t value;
};

// Prefixes a CRLF-ended [Settings] header to the given lines.
std::string SettingsWith(std::string_view lines) { return "[Settings]\r\n" + std::string(lines); }

// A key found with an empty value converts to 0, while a key line without = counts as no key and
// gives the default. In the last two cases, 252 zeros plus "12" is 254 bytes and all of it
// converts to 12. With 253 zeros the value is 255 bytes, so only 253 zeros and "1" arrive and the
// result is 1.
const StoredCase kStoredCases[] = {
    {"12 preceded by a blank", SettingsWith("LeftMargin= 12\r\n"), 0, 12},
    {"negative", SettingsWith("LeftMargin=-3\r\n"), 0, -3},
    {"plus sign", SettingsWith("LeftMargin=+7\r\n"), 0, 7},
    {"digits then letters", SettingsWith("LeftMargin=12abc\r\n"), 5, 12},
    {"letters", SettingsWith("LeftMargin=abc\r\n"), 5, 0},
    {"2^32 + 1", SettingsWith("LeftMargin=4294967297\r\n"), 0, 1},
    {"empty value is 0, not the default", SettingsWith("LeftMargin=\r\n"), 72, 0},
    {"empty value with blanks is 0", SettingsWith("LeftMargin =  \r\n"), 72, 0},
    {"key without = gives the default", SettingsWith("LeftMargin\r\n"), 72, 72},
    {"missing key gives the default", SettingsWith("RightMargin=10\r\n"), 72, 72},
    {"missing section gives the default", "[Other]\r\nLeftMargin=10\r\n", 72, 72},
    {"key before any section is not in the section", "LeftMargin=10\r\n[Settings]\r\n", 72, 72},
    {"names in other case", "[SETTINGS]\r\nleftmargin=9\r\n", 0, 9},
    {"blanks around name and value", "  [ Settings ]  \r\n\t LeftMargin \t=\t 9 \t\r\n", 0, 9},
    {"comment line names no key", SettingsWith(";LeftMargin=9\r\n"), 4, 4},
    {"quoted value", SettingsWith("LeftMargin=\"9\"\r\n"), 0, 9},
    {"first of two equal keys", SettingsWith("LeftMargin=1\r\nLeftMargin=2\r\n"), 0, 1},
    {"LF line ends", "[Settings]\nLeftMargin=8\n", 0, 8},
    {"no newline at the end", "[Settings]\r\nLeftMargin=8", 0, 8},
    {"largest int", SettingsWith("LeftMargin=2147483647\r\n"), 0, kMax},
    {"smallest int", SettingsWith("LeftMargin=-2147483648\r\n"), 0, kMin},
    // A 255-byte value: only 254 bytes reach the conversion, which then sees
    // 253 zeros and "1".
    {"254 bytes taken: 252 zeros and 12", SettingsWith("LeftMargin=" + std::string(252, '0') + "12\r\n"), 0, 12},
    {"254 bytes taken: 253 zeros and 12", SettingsWith("LeftMargin=" + std::string(253, '0') + "12\r\n"), 0, 1},
};

// Each case also checks that the read left the file's bytes untouched.
TEST_F(SettingsFileTest, StoredValuesRead) {
    for (const StoredCase& c : kStoredCases) {
        const std::string path = FileWith(c.file);
        EXPECT_EQ(ReadIntSetting(kSettingsSection, "LeftMargin", c.def, path), c.value)
            << c.why << ": file \"" << Visible(c.file) << "\"";
        EXPECT_EQ(Visible(ReadBytes(path)), Visible(c.file)) << c.why << ": reading changes nothing";
    }
}

// A write into no file creates exactly the header and one CRLF-ended line; std::to_string gives
// the expected text, such as "-2147483648".
TEST_F(SettingsFileTest, WrittenValuesReadBack) {
    for (const std::int32_t value : {0, 1, -5, 300, kMin, kMax}) {
        const std::string path = NewFile();
        WriteIntSetting(kSettingsSection, "Spaces1Tab", value, path);
        EXPECT_EQ(ReadIntSetting(kSettingsSection, "Spaces1Tab", 42, path), value);
        EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nSpaces1Tab=" + std::to_string(value) + "\r\n"));
    }
}

TEST_F(SettingsFileTest, NegativeIsWrittenWithItsMinusSign) {
    const std::string path = NewFile();
    WriteIntSetting(kSettingsSection, "RightMargin", -5, path);
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Settings]\r\nRightMargin=-5\r\n"));
}

// In a new file, keys appear in the order they were first written, each appended after the last.
TEST_F(SettingsFileTest, OptionsSaveOrderLaysOutTheNewFile) {
    const std::string path = NewFile();
    WriteIntSetting(kSettingsSection, "AlignType", 2, path);
    WriteIntSetting(kSettingsSection, "HI", 1, path);
    WriteIntSetting(kSettingsSection, "RightMargin", 72, path);
    WriteIntSetting(kSettingsSection, "LeftMargin", 0, path);
    WriteIntSetting(kSettingsSection, "HangingIndent", 4, path);
    EXPECT_EQ(Visible(ReadBytes(path)),
              Visible("[Settings]\r\nAlignType=2\r\nHI=1\r\nRightMargin=72\r\nLeftMargin=0\r\nHangingIndent=4\r\n"));
}

// The options dialog's Save stores its five keys as one save: the same file
// as five saves one after the other, new or over one that holds some.
TEST_F(SettingsFileTest, SeveralKeysInOneSaveLayOutAsSavesOneAfterAnother) {
    // Each start is tried twice, once with the five keys written together and once with them
    // written one by one. An empty start means no file. The second start has LF line ends and a
    // key "hi" with blanks around the =. The third start lacks the section entirely.
    const std::vector<IntSetting> save = {
        {"AlignType", 2}, {"HI", 1}, {"RightMargin", 72}, {"LeftMargin", 0}, {"HangingIndent", 4}};
    const std::string_view befores[] = {"", "[Settings]\nhi = 1\nLeftMargin=9\n", "[Other]\r\nA=1\r\n"};
    for (const std::string_view before : befores) {
        // Two separate files with identical starting bytes, one for the single save and one for
        // the five saves.
        const std::string together = before.empty() ? NewFile() : FileWith(before);
        const std::string oneByOne = before.empty() ? NewFile() : FileWith(before);
        // An empty string means the save ran with its lock and has no warning to show.
        EXPECT_EQ(WriteIntSettings(kSettingsSection, save, together), "");
        for (const IntSetting& setting : save) WriteIntSetting(kSettingsSection, setting.Key, setting.Value, oneByOne);
        EXPECT_EQ(Visible(ReadBytes(together)), Visible(ReadBytes(oneByOne))) << Visible(before);
    }
}

// Replacing a value keeps every other line, the sections' order and the CRLF line ends.
TEST_F(SettingsFileTest, WriteReplacesTheValueAndKeepsTheRest) {
    const std::string path = FileWith("[Other]\r\nA=1\r\n[Settings]\r\nLeftMargin=1\r\nRightMargin=2\r\n");
    WriteIntSetting(kSettingsSection, "LeftMargin", 7, path);
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Other]\r\nA=1\r\n[Settings]\r\nLeftMargin=7\r\nRightMargin=2\r\n"));
    EXPECT_EQ(ReadIntSetting(kSettingsSection, "LeftMargin", 0, path), 7);
    EXPECT_EQ(ReadIntSetting(kSettingsSection, "RightMargin", 0, path), 2);
}

// A missing section is appended after the existing ones, with the new key under it.
TEST_F(SettingsFileTest, WriteAddsTheSectionAfterOthers) {
    const std::string path = FileWith("[Other]\r\nA=1\r\n");
    WriteIntSetting(kSettingsSection, "NumberLinesLast", 3, path);
    EXPECT_EQ(Visible(ReadBytes(path)), Visible("[Other]\r\nA=1\r\n[Settings]\r\nNumberLinesLast=3\r\n"));
}

TEST_F(SettingsFileTest, EachPromptSeesTheLastSavedNumber) {
    const std::string path = NewFile();
    WriteIntSetting(kSettingsSection, "Spaces1Tab", 8, path);
    EXPECT_EQ(ReadIntSetting(kSettingsSection, "Spaces1Tab", 0, path), 8);
    WriteIntSetting(kSettingsSection, "Spaces1Tab", 3, path);
    EXPECT_EQ(ReadIntSetting(kSettingsSection, "Spaces1Tab", 0, path), 3);
}

// The write fails without creating the directory, so the later read gets its default of 11.
TEST_F(SettingsFileTest, WriteIntoAMissingDirectoryChangesNothing) {
    const std::filesystem::path missing = dir_.Path() / "no such directory";
    const std::string path = (missing / kSettingsFileName).string();
    WriteIntSetting(kSettingsSection, "LeftMargin", 5, path);
    EXPECT_FALSE(Exists(missing.string()));
    EXPECT_EQ(ReadIntSetting(kSettingsSection, "LeftMargin", 11, path), 11);
}

// A directory already standing at the file's path stays an empty directory, and reads through it
// give the default.
TEST_F(SettingsFileTest, WriteOntoADirectoryChangesNothing) {
    const std::filesystem::path directory = dir_.Path() / "tidewick.ini";
    std::filesystem::create_directory(directory);
    WriteIntSetting(kSettingsSection, "LeftMargin", 5, directory.string());
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_TRUE(std::filesystem::is_empty(directory));
    EXPECT_EQ(ReadIntSetting(kSettingsSection, "LeftMargin", 11, directory.string()), 11);
}

// A save goes ahead where its lock cannot be taken (here a directory in its
// place) and says so for the caller to show; the profile functions take no
// lock. A save that holds it says nothing.
TEST_F(SettingsFileTest, AWriteWithoutTheLockReturnsItsWarning) {
    // A fresh file with nothing in the lock's place gives no warning.
    EXPECT_EQ(WriteIntSetting(kSettingsSection, "LeftMargin", 4, NewFile()), "") << "with its lock";
    const std::string path = NewFile();
    // A directory named path plus ".lock" keeps the lock from being taken. Elsewhere the save
    // reports this and still writes; on Windows it gives "", since the profile functions take no
    // lock.
    std::filesystem::create_directory(path + ".lock");
    const std::string expected = kWindows ? "" : path + ".lock: Is a directory; saving without the lock";
    EXPECT_EQ(WriteIntSetting(kSettingsSection, "LeftMargin", 5, path), expected);
    EXPECT_EQ(ReadIntSetting(kSettingsSection, "LeftMargin", 11, path), 5);
}

// Files no settings writer made: every reader still gets a number, and a
// write still lands and reads back, here and with the profile functions.
struct HostileCase {
    const char* why;
    std::string bytes;
    std::int32_t leftMargin;  // what LeftMargin reads as, default 11
};

// The first two byte counts are given explicitly because both strings hold NUL bytes: 4096 NULs,
// and 14 bytes of binary ahead of the section. Only 254 bytes of the thousand-digit value reach
// the conversion, so its expected value is computed from 254 sevens.
const HostileCase kHostileCases[] = {
    {"NUL bytes only", std::string(4096, '\0'), 11},
    {"binary bytes, then the section", std::string("\x01\x02\xFF\xFE\x80\x00\x1A junk\r\n", 14) +
                                           "[Settings]\r\nLeftMargin=3\r\n", 3},
    {"a value of a thousand digits", "[Settings]\r\nLeftMargin=" + std::string(1000, '7') + "\r\n",
     SettingTextToInt(std::string(254, '7'))},
};

// For each file: LeftMargin reads as listed, an absent key gives its default, and after a write
// LeftMargin reads back as 5.
TEST_F(SettingsFileTest, FilesNoWriterMadeReadAndTakeAWrite) {
    for (const HostileCase& c : kHostileCases) {
        const std::string path = FileWith(c.bytes);
        EXPECT_EQ(ReadIntSetting(kSettingsSection, "LeftMargin", 11, path), c.leftMargin) << c.why;
        EXPECT_EQ(ReadIntSetting(kSettingsSection, "Spaces1Tab", 12, path), 12) << c.why;
        WriteIntSetting(kSettingsSection, "LeftMargin", 5, path);
        EXPECT_EQ(ReadIntSetting(kSettingsSection, "LeftMargin", 11, path), 5) << c.why;
    }
}

}  // namespace
}  // namespace tidewick
