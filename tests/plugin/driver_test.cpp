// The translate-file driver, with files on disk and scripted dialogs.
#include "plugin/driver.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#endif

#include "tests/support/test_files.h"

namespace tidewick {

// Compares all four fields, so EXPECT_EQ can check whole Margins values; it is declared in
// namespace tidewick so argument-dependent lookup finds it for the tidewick type.
bool operator==(const Margins& a, const Margins& b) {
    return a.Left == b.Left && a.Right == b.Right && a.Hanging == b.Hanging && a.HangOn == b.HangOn;
}

// Prints the four fields under short labels, so a failing EXPECT_EQ on Margins shows readable
// values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Margins& m) {
    return out << "{LM " << m.Left << ", RM " << m.Right << ", HGI " << m.Hanging << ", HI " << m.HangOn << "}";
}

namespace {

using test::Exists;
using test::ReadBytes;
using test::TempDir;
using test::Visible;
using test::WriteBytes;

// One row of the CheckMargins table: the margins passed in, the margins expected back, and a
// reason printed with any failure.
struct MarginCase {
    const char* why;
    Margins in, out;
};

// The rows describe the rule: margins reset to {0, 78, 0} when the left margin is not below the
// right, or the hanging indent is not below the right, and HangOn keeps its input value. For
// example, {80, 78} has 80 >= 78 and resets, while {INT_MIN, INT_MAX, INT_MIN} is ordered and must
// come back unchanged, so the comparisons may not overflow.
const MarginCase kMarginCases[] = {
    {"defaults pass", {0, 78, 0, false}, {0, 78, 0, false}},
    {"left margin beyond the right resets", {80, 78, 0, false}, {0, 78, 0, false}},
    {"equal margins reset, the hanging indent stays on", {10, 10, 0, true}, {0, 78, 0, true}},
    {"hanging indent beyond the right resets all, HI off", {5, 72, 100, false}, {0, 78, 0, false}},
    {"hanging indent equal to the right resets", {0, 40, 40, true}, {0, 78, 0, true}},
    {"negative left margin is kept", {-5, 60, 0, false}, {-5, 60, 0, false}},
    {"extreme but ordered margins are kept", {INT_MIN, INT_MAX, INT_MIN, true}, {INT_MIN, INT_MAX, INT_MIN, true}},
    {"extreme and contradicting margins reset", {INT_MAX, INT_MIN, 0, false}, {0, 78, 0, false}},
};

// Each row is checked on its own, and its reason is attached to the message so a failure names the
// case.
TEST(CheckMargins, ResetsOnlyContradictingMargins) {
    for (const MarginCase& c : kMarginCases) EXPECT_EQ(CheckMargins(c.in), c.out) << c.why;
}

TEST(LoadFormatting, ReadsTheSettingsFileWithTheDriversDefaults) {
    TempDir dir;
    const std::string path = dir.File("tidewick.ini");
    // With no settings file at all, the driver's defaults come back: left 0, right 78, no hanging
    // indent.
    EXPECT_EQ(LoadFormatting(path), (Margins{0, 78, 0, false})) << "no file";

    WriteBytes(path, "[Settings]\r\nLeftMargin=80\r\nHI=1\r\n");
    // The default right margin 78 is below the stored left margin 80, so the margins reset, but
    // HI=1 still turns the hanging indent on.
    EXPECT_EQ(LoadFormatting(path), (Margins{0, 78, 0, true})) << "stored left margin 80 is reset, the file keeps it";
    // The reset changes only the returned value; the file on disk keeps what it held.
    EXPECT_NE(ReadBytes(path).find("LeftMargin=80"), std::string::npos);

    WriteBytes(path, "[Settings]\r\nLeftMargin=5\r\nRightMargin=\r\nHangingIndent=3\r\n");
    // Right 0 is below left 5, so everything resets, and the stored hanging indent 3 is dropped
    // with it.
    EXPECT_EQ(LoadFormatting(path), (Margins{0, 78, 0, false})) << "an empty right margin reads 0 and is reset";

    WriteBytes(path, "[Settings]\r\nLeftMargin=-5\r\nRightMargin=60\r\nHangingIndent=7\r\nHI=2\r\n");
    // Left -5 and hanging 7 both stay below right 60, so they are kept; only HI exactly 1 turns
    // the hanging indent on.
    EXPECT_EQ(LoadFormatting(path), (Margins{-5, 60, 7, false})) << "HI 2 is not 1: no hanging indent";
}

TEST(ReadInputText, TakesTheBytesBeforeTheFirstNul) {
    TempDir dir;
    const std::string name = dir.File("in.txt");
    InputText text;

    // The length-taking constructor keeps the embedded NUL, which a plain literal would cut off,
    // so the file really holds nine bytes.
    WriteBytes(name, std::string("ab\r\ncd\0ef", 9));
    ASSERT_EQ(ReadInputText(name.c_str(), text), InputStatus::Ok);
    EXPECT_EQ(text.View(), "ab\r\ncd");

    // The bytes come back exactly as stored: CR LF is kept and bytes above 0x7F are not altered.
    WriteBytes(name, "\x95\xA0 raw\r\n");
    ASSERT_EQ(ReadInputText(name.c_str(), text), InputStatus::Ok);
    EXPECT_EQ(text.View(), "\x95\xA0 raw\r\n") << "no newline translation, high bytes intact";

    // An empty file is read as an empty text, not as an error.
    WriteBytes(name, "");
    ASSERT_EQ(ReadInputText(name.c_str(), text), InputStatus::Ok);
    EXPECT_EQ(text.View(), "");
}

// The facts come from the pieces read, the first CR and the NUL wherever
// they fall among them (a regular file is read a MiB at a time).
TEST(ReadInputText, LearnsWhetherTheTextHoldsACrAndWhereANulEndedIt) {
    // One file content with the facts expected from it: whether a CR came before any NUL, and the
    // offset of the first NUL, or -1 when there is none.
    struct Case {
        const char* why;
        std::string bytes;
        bool heldCr;
        std::int64_t firstNul;
    };
    // Three MiB of filler (3 << 20 = 3145728 bytes), so any byte placed after it falls in a later
    // piece than the first ones.
    const std::string past(3 << 20, 'x');
    // Example: in "a CR, then a NUL" the CR is at offset 0 and the NUL right after the filler, at
    // 3145728 + 1. A CR that follows the first NUL is not counted, as the fourth row's false
    // shows.
    const Case cases[] = {
        {"LF alone", "a\nb\n", false, -1},
        {"CR LF", "a\r\nb\r\n", true, -1},
        {"a CR past the first pieces", past + "\r", true, -1},
        {"a NUL past the first pieces", past + std::string("\0\r", 2), false, 3 << 20},
        {"a CR, then a NUL in another piece", "\r" + past + std::string("\0", 1), true, (3 << 20) + 1},
        {"only a NUL", std::string("\0", 1), false, 0},
        {"nothing", "", false, -1},
    };
    TempDir dir;
    const std::string name = dir.File("in.txt");
    for (const Case& c : cases) {
        WriteBytes(name, c.bytes);
        InputText text;
        // The facts start at values no row expects, so each field must be written by the read,
        // including the false and -1 results.
        InputFacts facts{true, 99};
        ASSERT_EQ(ReadInputText(name.c_str(), text, &facts), InputStatus::Ok) << c.why;
        EXPECT_EQ(facts.HeldCr, c.heldCr) << c.why;
        EXPECT_EQ(facts.FirstNul, c.firstNul) << c.why;
        // The kept text stops at the first NUL when there is one, and otherwise holds every byte
        // of the file.
        EXPECT_EQ(text.Size(), c.firstNul >= 0 ? static_cast<std::size_t>(c.firstNul) : c.bytes.size()) << c.why;
    }
}

TEST(ReadInputText, CreatesAMissingFileAndFailsOnABadPath) {
    TempDir dir;
    const std::string missing = dir.File("missing.txt");
    const std::string old = dir.File("old.txt");
    WriteBytes(old, "old");
    InputText text;
    // The text first holds "old", so the next check shows that reading a missing file replaces
    // what was there rather than keeping it.
    ASSERT_EQ(ReadInputText(old.c_str(), text), InputStatus::Ok);
    // A missing file is created empty and read as empty text.
    ASSERT_EQ(ReadInputText(missing.c_str(), text), InputStatus::Ok);
    EXPECT_EQ(text.View(), "");
    EXPECT_TRUE(Exists(missing));
    EXPECT_EQ(ReadBytes(missing), "");

    // A file whose parent directory does not exist can be neither opened nor created.
    const std::string badPath = dir.File("no-such-dir/in.txt");
    EXPECT_EQ(ReadInputText(badPath.c_str(), text), InputStatus::OpenFailed);
    EXPECT_EQ(ReadInputText(dir.Path().string().c_str(), text), InputStatus::OpenFailed) << "a directory";
}

#ifndef _WIN32
// A FIFO whose writer sends bytes and goes away, on a thread of its own: the
// reader sees them and then the end of the stream.
class FifoWriter {
public:
    // mkfifo makes the FIFO readable and writable by the owner, and a failure throws so the test
    // stops there. On the thread, fopen for writing waits until a reader opens the FIFO; closing
    // the file then gives that reader the end of the stream.
    FifoWriter(const std::string& path, std::string bytes) {
        if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
        // The thread gets its own copy of the path and takes the bytes by move, so it does not
        // depend on the constructor's arguments.
        thread_ = std::thread([path, bytes = std::move(bytes)] {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (f == nullptr) return;
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        });
    }
    // The destructor waits for the writer. Since the writer's open waits for a reader, the FIFO
    // must have been opened for reading before this runs.
    ~FifoWriter() { thread_.join(); }

private:
    std::thread thread_;
};

TEST(ReadInputText, ReadsAFifoAPipeAndADeviceToTheirEnd) {
    TempDir dir;
    InputText text;

    const std::string fifo = dir.File("fifo");
    // 100000 bytes and more, so the FIFO is drained in several reads, with a CR LF near the end.
    const std::string big = std::string(100000, 'x') + "\r\nend";  // several reads' worth
    {
        FifoWriter writer(fifo, big);
        // The block ends here, and the writer is joined before the text is compared.
        ASSERT_EQ(ReadInputText(fifo.c_str(), text), InputStatus::Ok) << "no size to learn is no lack of memory";
    }
    EXPECT_EQ(text.View(), big);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The literal has six characters and its terminating NUL makes seven, so the pipe holds a NUL
    // after 'b' and another after 'c'.
    ASSERT_EQ(write(fds[1], "a\r\nb\0c", 7), 7);
    // The write end is closed first, so the reader meets the end of the pipe instead of waiting
    // for more bytes.
    close(fds[1]);
    // /dev/fd/N opens the pipe's read end by name, so the reader gets a path like any other input.
    const std::string pipeName = "/dev/fd/" + std::to_string(fds[0]);
    ASSERT_EQ(ReadInputText(pipeName.c_str(), text), InputStatus::Ok);
    close(fds[0]);
    EXPECT_EQ(Visible(text.View()), "a\\r\\nb") << "a pipe, up to its first NUL";

    ASSERT_EQ(ReadInputText("/dev/null", text), InputStatus::Ok);
    EXPECT_EQ(text.View(), "");
    // /dev/zero never ends, so the read only returns because it stops at the first NUL, the very
    // first byte.
    ASSERT_EQ(ReadInputText("/dev/zero", text), InputStatus::Ok) << "an endless device ends at its first NUL";
    EXPECT_EQ(text.View(), "");
}
#else
TEST(ReadInputText, ReadsADeviceToItsEnd) {
    InputText text;
    ASSERT_EQ(ReadInputText("NUL", text), InputStatus::Ok);
    EXPECT_EQ(text.View(), "");
}
#endif

// A device every write to which fails once the buffer is flushed: Linux's
// /dev/full, which Wine shows on its drive Z:. Empty where there is none.
std::string FullDevice() {
#ifdef _WIN32
    // wine_get_version is exported only by Wine's ntdll, so this finds out whether Wine is
    // running; plain Windows has no full device and gets the empty name.
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return wine ? "Z:\\dev\\full" : "";
#else
    return "/dev/full";
#endif
}

// Dialogs that answer as a test tells them and remember how they were asked.
class ScriptedDialogs : public Dialogs {
public:
    // The Answer records hold what the test wants returned, the Runs counters count calls, and the
    // Asked records keep each dialog as the driver filled it.
    OptionsDialog OptionsAnswer;
    NumberDialog NumberAnswer;
    int OptionsRuns = 0, NumberRuns = 0;
    OptionsDialog OptionsAsked;
    NumberDialog NumberAsked;

    // The dialog is copied before any answer is written, so OptionsAsked shows the driver's own
    // values, such as OnTheFly and SettingsPath. Only the six answer fields are overwritten.
    void RunOptions(OptionsDialog& dialog) override {
        ++OptionsRuns;
        OptionsAsked = dialog;
        dialog.AlignType = OptionsAnswer.AlignType;
        dialog.ReformatChosen = OptionsAnswer.ReformatChosen;
        dialog.HI = OptionsAnswer.HI;
        dialog.HangingIndent = OptionsAnswer.HangingIndent;
        dialog.LeftMargin = OptionsAnswer.LeftMargin;
        dialog.RightMargin = OptionsAnswer.RightMargin;
    }
    // As in RunOptions: the request is kept first, then only Confirmed and Value are answered.
    void RunNumber(NumberDialog& dialog) override {
        ++NumberRuns;
        NumberAsked = dialog;
        dialog.Confirmed = NumberAnswer.Confirmed;
        dialog.Value = NumberAnswer.Value;
    }
};

// Only ASCII letters change; every other byte, including those above 0x7F, passes through
// unchanged.
void UpperCase(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}
void LowerCase(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}
// A conversion pair for the fixture. The tables show translator 9 upper-casing the text and
// translator 10 lower-casing it.
const CodePageConversion kCaseConversion{UpperCase, LowerCase};

// Each test writes the input and settings files in a fresh temporary directory, then runs the
// driver through Translate.
class TranslateFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string input = dir.File("in.txt");
    std::string output = dir.File("out.txt");
    std::string settings = dir.File("tidewick.ini");
    ScriptedDialogs dialogs;
    DataFile out{};
    // The status starts at marker values, so ExpectStatusUntouched can detect any write to it.
    ResultStatus status{1, 2, nullptr, 0};
    // The mail program's rules are the default; a test sets Text before calling Translate to use
    // the text rules.
    TextRules rules = TextRules::Mail;

    // Frees whatever the last Translate left in out.Mime and status.ErrorText.
    ~TranslateFileTest() override { FreeMimeInfo(out.Mime); ModuleFree(status.ErrorText); }

    // The previous Mime is freed and reset before each run, so repeated runs in a loop do not
    // leak, and a failed run shows nullptr. The context is built for each call, so changes a test
    // makes to the settings path or rules apply to the next call.
    ResultCode Translate(std::int32_t id, Dialogs* ui) {
        FreeMimeInfo(out.Mime);
        out.Mime = nullptr;
        const DriverContext context{settings, ui, &kCaseConversion, rules};
        return TranslateFile(id, input.c_str(), output.c_str(), out, &status, context);
    }
    ResultCode Translate(std::int32_t id) { return Translate(id, &dialogs); }

    // Each field must still hold its value from the fixture's setup.
    void ExpectStatusUntouched() {
        EXPECT_EQ(status.HostField0, 1);
        EXPECT_EQ(status.HostField4, 2);
        EXPECT_EQ(status.ErrorText, nullptr);
        EXPECT_EQ(status.ErrorCode, 0);
    }
};

// With right margin 10, each word counts together with its following space: "The quick " fills
// exactly 10 columns, and "jumps over " would need 11, so "over" starts the next line. The last
// line has no trailing space.
TEST_F(TranslateFileTest, LeftAlignWritesCrLfAndLabelsThePlainText) {
    WriteBytes(input, "The quick brown fox jumps over the lazy dog");
    WriteBytes(settings, "[Settings]\r\nRightMargin=10\r\n");
    ASSERT_EQ(Translate(2), ResultOk);
    EXPECT_EQ(Visible(ReadBytes(output)), Visible("The quick \r\nbrown fox \r\njumps \r\nover the \r\nlazy dog\r\n"));
    // A successful run labels the output with a MIME record.
    EXPECT_NE(out.Mime, nullptr) << "its fields, as the host sees them, are the module test's";
    ExpectStatusUntouched();
    // Translator 2 runs without asking any dialog.
    EXPECT_EQ(dialogs.OptionsRuns + dialogs.NumberRuns, 0);
}

// The output step's line ends, through a translator that changes no byte of
// a lower-case text (ANSI to OEM is lower case in this fixture).
TEST_F(TranslateFileTest, TheOutputWritesEachLfAsCrLf) {
    const struct {
        const char* why;
        std::string_view text, file;
    } cases[] = {
        {"LF becomes CR LF", "a\nb", "a\r\nb"},
        {"CR LF stays one CR LF", "a\r\nb\n", "a\r\nb\r\n"},
        {"nothing added to an empty text", "", ""},
        {"only line breaks", "\n\n", "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        WriteBytes(input, std::string(c.text));
        // Translator 10 leaves an all-lower-case text unchanged, so only line ends differ. An
        // existing CR LF is not doubled into CR CR LF.
        ASSERT_EQ(Translate(10), ResultOk) << c.why;
        EXPECT_EQ(Visible(ReadBytes(output)), Visible(c.file)) << c.why;
    }
}

TEST_F(TranslateFileTest, EveryOperationWithoutAPromptRuns) {
    WriteBytes(input, "ab \r\ncd");
    // Worked with right margin 12: translator 3 pads "ab cd " (6 characters) with 6 spaces to end
    // at column 12, translator 4 puts 3 spaces before "ab cd", translator 5 joins the lines,
    // translator 8 drops trailing spaces and ends each line with CR LF, and translator 13 prefixes
    // each line with a byte and three spaces.
    const struct {
        std::int32_t id;
        std::string_view file;
    } cases[] = {
        {3, "      ab cd \r\n"},  // right margin 12 from the file
        {4, "   ab cd\r\n"},
        {5, "ab cd"},
        {8, "ab\r\ncd\r\n"},
        {9, "AB \r\nCD"},
        {10, "ab \r\ncd"},
        {13, "\x95   ab \r\n\x95   cd"},
    };
    // One settings file serves every row, so all the translators see right margin 12.
    WriteBytes(settings, "[Settings]\r\nRightMargin=12\r\n");
    for (const auto& c : cases) {
        ASSERT_EQ(Translate(c.id), ResultOk) << "translator " << c.id;
        EXPECT_EQ(Visible(ReadBytes(output)), Visible(c.file)) << "translator " << c.id;
    }
}

// Ids 0, 15 and -1 have no translator: the run fails with no output file and no status report.
TEST_F(TranslateFileTest, UnknownTranslatorsFailAfterTheInputIsRead) {
    WriteBytes(input, "text");
    for (const std::int32_t id : {0, 15, -1}) {
        EXPECT_EQ(Translate(id), ResultFailed) << id;
        EXPECT_FALSE(Exists(output)) << id;
        ExpectStatusUntouched();
    }
    // With an unreadable input, the same id 15 reports a file error instead, which shows the input
    // is read before the id is checked.
    input = dir.File("no-such-dir/in.txt");
    EXPECT_EQ(Translate(15), ResultFileError) << "the input is read first";
    ASSERT_NE(status.ErrorText, nullptr);
    EXPECT_STREQ(status.ErrorText, "File I/O Error");
    EXPECT_EQ(status.ErrorCode, 410);
}

TEST_F(TranslateFileTest, ADirectoryAsInputIsAFileError) {
    const std::string inputDir = dir.File("in-dir");
    std::filesystem::create_directory(inputDir);
    input = inputDir;
    // A directory cannot be read as input text, so the result is a reported file error with the
    // same text and code as a missing path.
    EXPECT_EQ(Translate(8), ResultFileError);
    ASSERT_NE(status.ErrorText, nullptr);
    EXPECT_STREQ(status.ErrorText, "File I/O Error");
    EXPECT_EQ(status.ErrorCode, 410);
    EXPECT_FALSE(Exists(output));
}

#ifndef _WIN32
TEST_F(TranslateFileTest, AFifoInputIsTranslatedNotOutOfMemory) {
    input = dir.File("fifo");
    {
        // Translator 8 drops the trailing spaces and ends each line with CR LF. It also ends the
        // empty last line, as the empty-input test shows ("" gives "\r\n").
        FifoWriter writer(input, "a  \r\nb \r\n");
        ASSERT_EQ(Translate(8), ResultOk);
    }
    // The writer block has ended and been joined, so the whole FIFO content has been translated.
    EXPECT_EQ(Visible(ReadBytes(output)), Visible("a\r\nb\r\n\r\n"));
    ExpectStatusUntouched();
}
#endif

// The ways an output can break. Each makes its output name in dir, or gives
// the empty name where it cannot be made.
std::string InAMissingDirectory(TempDir& dir) { return dir.File("no-such-dir/out.txt"); }

// Creates the directory that the final check in ABrokenOutputFailsAndLeavesNoFile expects to find
// still in place.
std::string ADirectory(TempDir& dir) {
    const std::string sub = dir.File("sub");
    std::filesystem::create_directory(sub);
    return sub;
}

std::string InAReadOnlyDirectory([[maybe_unused]] TempDir& dir) {
#ifdef _WIN32
    return "";
#else
    // With effective user id 0, a missing write permission stops nothing, so the case gives the
    // empty name and is skipped.
    if (geteuid() == 0) return "";  // root writes whatever a directory's permissions say
    const std::string locked = dir.File("locked");
    std::filesystem::create_directory(locked);
    // Read and search permission without write permission lets the path be resolved but blocks
    // creating out.txt inside it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return locked + "/out.txt";
#endif
}

std::string FullOfWriteErrors(TempDir&) { return FullDevice(); }

// One way an output can break, how it makes its output name, and what the driver must report.
struct BrokenOutputCase {
    const char* why;
    std::string (*output)(TempDir& dir);
    bool reportsFileIoError;  // a failed write does; a failed open reports nothing
    bool isAFile;             // otherwise a device, which stays what it is
};

const BrokenOutputCase kBrokenOutputs[] = {
    {"output in a missing directory", InAMissingDirectory, false, true},
    {"output that is a directory", ADirectory, false, true},
    {"output in a read-only directory (not as root)", InAReadOnlyDirectory, false, true},
    {"a write error (/dev/full; not on Windows itself)", FullOfWriteErrors, true, false},
};

// Each case resets the status and frees the previous error text first, so one case's report cannot
// pass for the next one's. An empty name means the case cannot be set up here and is skipped.
TEST_F(TranslateFileTest, ABrokenOutputFailsAndLeavesNoFile) {
    WriteBytes(input, "text");
    for (const BrokenOutputCase& c : kBrokenOutputs) {
        output = c.output(dir);
        if (output.empty()) continue;
        ModuleFree(status.ErrorText);
        status = {1, 2, nullptr, 0};
        EXPECT_EQ(Translate(2), ResultFailed) << c.why;
        if (c.reportsFileIoError) {
            EXPECT_STREQ(status.ErrorText, "File I/O Error") << c.why;
            EXPECT_EQ(status.ErrorCode, 410) << c.why;
        } else {
            ExpectStatusUntouched();
        }
        // A failed run leaves no MIME record behind.
        EXPECT_EQ(out.Mime, nullptr) << c.why;
        if (c.isAFile) {
            // A file case must not leave a regular file at the output name, whether half-written
            // or empty.
            EXPECT_FALSE(std::filesystem::is_regular_file(output)) << c.why;
        }
    }
    // The directory named as output still exists, so the failed run neither removed nor replaced
    // it.
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("sub"))) << "the directory stays one";
}

struct ExtremeCase {
    const char* settings;
    std::int32_t id;
    std::string file;
};

// Margins at the int32 limits must give finite, correct output: the width arithmetic may not
// overflow and no padding loop may run toward INT_MAX.
TEST_F(TranslateFileTest, ExtremeMarginsNeitherOverflowNorHang) {
    WriteBytes(input, "a b\r\nc");
    const char* wide = "[Settings]\r\nLeftMargin=-2147483648\r\nRightMargin=2147483647\r\n";
    const char* deep = "[Settings]\r\nLeftMargin=-2147483648\r\nRightMargin=100\r\n";
    const char* hanging = "[Settings]\r\nRightMargin=2147483647\r\nHangingIndent=-2147483648\r\nHI=1\r\n";
    // Worked example: with left INT_MIN and right 100, translator 3 pads "a b c " (6 characters)
    // with 94 spaces so it ends at column 100.
    const ExtremeCase cases[] = {
        {wide, 2, "a bc\r\n"},
        {wide, 4, "a bc\r\n"},  // the pad's count is negative
        {deep, 2, "a bc\r\n"},
        {deep, 3, std::string(94, ' ') + "a b c \r\n"},
        {deep, 4, "a bc\r\n"},
        {hanging, 2, "a bc\r\n"},
    };
    for (const ExtremeCase& c : cases) {
        WriteBytes(settings, c.settings);
        // The settings text and the id are printed with any failure to name the row.
        ASSERT_EQ(Translate(c.id), ResultOk) << c.settings << " translator " << c.id;
        EXPECT_EQ(Visible(ReadBytes(output)), Visible(c.file)) << c.settings << " translator " << c.id;
    }
}

// One prompting translator: the mode its number dialog must be asked in, the number answered, and
// the input and expected output.
struct PromptCase {
    std::int32_t id;
    NumberPromptMode mode;
    std::int32_t number;
    std::string_view in, file;
};

// Worked examples: one tab becomes 2 spaces; 5 spaces become two 2-column tabs and one space; " b"
// keeps its single space when 2 are removed; numbering from 9 gives "9. " and then "10. ".
const PromptCase kPromptCases[] = {
    {6, NumberPromptMode::TabsToSpaces, 2, "\tx\r\n", "  x\r\n"},
    {7, NumberPromptMode::SpacesToTabs, 2, "     x\r\n", "\t\t x\r\n"},
    {11, NumberPromptMode::AddIndents, 1, "a\r\nb", " a\r\n b"},
    {12, NumberPromptMode::RemoveIndents, 2, "  a\r\n b", "a\r\n b"},
    {14, NumberPromptMode::NumberLines, 9, "a\r\nb", "9. a\r\n10. b"},
};

// Every row confirms the dialog with its number, so each of the five translators asks exactly once
// and the options dialog is never asked.
TEST_F(TranslateFileTest, PromptingTranslatorsAskInTheirModeAndUseTheNumber) {
    for (const PromptCase& c : kPromptCases) {
        WriteBytes(input, c.in);
        dialogs.NumberAnswer.Confirmed = 1;
        dialogs.NumberAnswer.Value = c.number;
        ASSERT_EQ(Translate(c.id), ResultOk) << c.id;
        EXPECT_EQ(dialogs.NumberAsked.Mode, c.mode) << c.id;
        // The dialog is given the fixture's settings path.
        EXPECT_EQ(dialogs.NumberAsked.SettingsPath, settings) << c.id;
        EXPECT_EQ(Visible(ReadBytes(output)), Visible(c.file)) << c.id;
    }
    EXPECT_EQ(dialogs.NumberRuns, 5);
    EXPECT_EQ(dialogs.OptionsRuns, 0);
}

// The text rules ask as the mail program's do; their result keeps LF.
const PromptCase kTextRulesPromptCases[] = {
    {6, NumberPromptMode::TabsToSpaces, 4, "a\tx\n", "a   x\n"},
    {7, NumberPromptMode::SpacesToTabs, 2, "     x\n", "\t\t x\n"},
    {11, NumberPromptMode::AddIndents, 1, "a\nb\n", " a\n b\n"},
    {12, NumberPromptMode::RemoveIndents, 2, "  a\n b", "a\n b"},
    {14, NumberPromptMode::NumberLines, 9, "a\nb\n", "9. a\n10. b\n"},
};

// Under the text rules, tab stops count from the line's column: in "a\tx" with stops of 4, the tab
// follows one character and becomes 3 spaces.
TEST_F(TranslateFileTest, TheTextRulesAskAlikeAndKeepLf) {
    rules = TextRules::Text;
    for (const PromptCase& c : kTextRulesPromptCases) {
        WriteBytes(input, c.in);
        dialogs.NumberAnswer.Confirmed = 1;
        dialogs.NumberAnswer.Value = c.number;
        ASSERT_EQ(Translate(c.id), ResultOk) << c.id;
        EXPECT_EQ(dialogs.NumberAsked.Mode, c.mode) << c.id;
        EXPECT_EQ(Visible(ReadBytes(output)), Visible(c.file)) << c.id;
    }
    // The blank line and the line quoted with ">" stay in the reformatted output, which also keeps
    // LF line ends.
    WriteBytes(input, "aaaa bbbb\ncccc ddd\n\n> e f\n");
    dialogs.OptionsAnswer.ReformatChosen = 1;
    dialogs.OptionsAnswer.AlignType = 3;
    dialogs.OptionsAnswer.LeftMargin = 0;
    dialogs.OptionsAnswer.RightMargin = 12;
    ASSERT_EQ(Translate(1), ResultOk);
    EXPECT_EQ(Visible(ReadBytes(output)), Visible(" aaaa bbbb\n  cccc ddd\n\n>    e f\n"));
    ASSERT_NE(out.Mime, nullptr);
    // A reformatted text is still labelled with the plain subtype.
    EXPECT_STREQ(out.Mime->Subtype, "plain");
}

TEST_F(TranslateFileTest, CancellingAPromptWritesNothing) {
    WriteBytes(input, "a");
    dialogs.NumberAnswer.Confirmed = 0;
    // A prompt answered with Confirmed 0 cancels the run before any output file is created.
    EXPECT_EQ(Translate(11), ResultCancelled);
    EXPECT_FALSE(Exists(output));

    // An existing output file keeps its content when a later run is cancelled.
    WriteBytes(output, "kept");
    EXPECT_EQ(Translate(14), ResultCancelled);
    EXPECT_EQ(ReadBytes(output), "kept");
    EXPECT_EQ(out.Mime, nullptr);
    ExpectStatusUntouched();
}

// Right margin 10 with hanging indent 3: "aaaa bbbb " fills 10 columns, and each following line
// starts with 3 spaces, so "   cccc ddd" (11) is split after "cccc ".
TEST_F(TranslateFileTest, ReformatParagraphUsesTheDialogsValuesForThisRun) {
    WriteBytes(input, "aaaa bbbb cccc ddd");
    dialogs.OptionsAnswer.ReformatChosen = 1;
    dialogs.OptionsAnswer.AlignType = 1;
    dialogs.OptionsAnswer.LeftMargin = 0;
    dialogs.OptionsAnswer.RightMargin = 10;
    dialogs.OptionsAnswer.HangingIndent = 3;
    dialogs.OptionsAnswer.HI = 1;
    ASSERT_EQ(Translate(1), ResultOk);
    // The driver marks the options dialog OnTheFly and gives it the settings path.
    EXPECT_EQ(dialogs.OptionsAsked.OnTheFly, 1);
    EXPECT_EQ(dialogs.OptionsAsked.SettingsPath, settings);
    EXPECT_EQ(Visible(ReadBytes(output)), Visible("aaaa bbbb \r\n   cccc \r\n   ddd\r\n"));

    dialogs.OptionsAnswer.AlignType = 2;
    dialogs.OptionsAnswer.LeftMargin = 10;  // contradicts the right margin: 0, 78 for the run
    dialogs.OptionsAnswer.RightMargin = 5;
    WriteBytes(input, "ab");
    ASSERT_EQ(Translate(1), ResultOk);
    // Left 10 above right 5 resets the run's margins to 0 and 78, so "ab " is right-aligned after
    // 75 spaces, 78 columns in all.
    EXPECT_EQ(ReadBytes(output), std::string(75, ' ') + "ab \r\n");
    EXPECT_FALSE(Exists(settings)) << "the run's values stay out of the settings file";
}

TEST_F(TranslateFileTest, ClosingTheOptionsDialogCancels) {
    WriteBytes(input, "a");
    dialogs.OptionsAnswer.ReformatChosen = 0;
    // ReformatChosen 0 means the options dialog was closed without a choice, which cancels the
    // run.
    EXPECT_EQ(Translate(1), ResultCancelled);
    EXPECT_FALSE(Exists(output));
}

TEST_F(TranslateFileTest, WithoutDialogsAPromptingTranslatorFails) {
    WriteBytes(input, "a");
    for (const std::int32_t id : {1, 6, 7, 11, 12, 14}) {
        // Without dialogs, every translator that would prompt fails plainly, writes no output file
        // and reports no status.
        EXPECT_EQ(Translate(id, nullptr), ResultFailed) << id;
        EXPECT_FALSE(Exists(output)) << id;
    }
    ExpectStatusUntouched();
}

TEST_F(TranslateFileTest, AMissingInputIsCreatedAndTranslatedAsEmpty) {
    // A missing input is created empty, and translator 8 writes a single CR LF for the one empty
    // line.
    ASSERT_EQ(Translate(8), ResultOk);
    EXPECT_TRUE(Exists(input));
    EXPECT_EQ(Visible(ReadBytes(output)), "\\r\\n");
}

// A source that gives text in pieces of at most piece bytes, then fails
// with error (0: ends).
class PieceSource : public TextSource {
public:
    // Hands out the text in pieces of at most piece bytes. Only a read that returns nothing stores
    // the chosen error, so Error reports it only once the whole text has been given; with error 0
    // the source simply ends.
    PieceSource(std::string text, std::size_t piece, int error) : text_(std::move(text)), piece_(piece), error_(error) {}
    std::size_t Read(char* to, std::size_t n) override {
        // at_ never passes the text's size, so the remaining count cannot wrap below zero.
        const std::size_t got = std::min({n, piece_, text_.size() - at_});
        if (got == 0) failed_ = error_;
        text_.copy(to, got, at_);
        at_ += got;
        return got;
    }
    int Error() const override { return failed_; }

private:
    std::string text_;
    std::size_t piece_, at_ = 0;
    int error_, failed_ = 0;
};

// A regular file is read into one buffer of its size: finding its end
// moves nothing (the text would otherwise stand in memory twice). A source
// that is longer than it said, or says nothing, still comes whole.
TEST(ReadInputText, ARegularFileTakesOneBufferOfItsSize) {
    // Reports said as the size of a regular file, while PieceSource gives the bytes in 1 MiB
    // pieces.
    class SizedSource : public PieceSource {
    public:
        SizedSource(std::string text, std::int64_t said) : PieceSource(std::move(text), 1 << 20, 0), said_(said) {}
        std::int64_t RegularSize() const override { return said_; }

    private:
        std::int64_t said_;
    };
    // Three MiB and 12345 bytes, so the last piece is a partial one.
    const std::string body(3 * (1 << 20) + 12345, 'x');
    struct Case {
        std::int64_t Said;
        bool Exact;
    };
    // One case tells the true size, one tells too little (1000), and one tells nothing (-1). Every
    // case must still yield the whole body.
    for (const Case c : {Case{static_cast<std::int64_t>(body.size()), true}, Case{1000, false}, Case{-1, false}}) {
        SizedSource source(body, c.Said);
        InputText text;
        InputFacts facts;
        bool ended = false;
        ASSERT_EQ(ReadInputText(source, text, SIZE_MAX, ended, facts), InputStatus::Ok) << c.Said;
        EXPECT_TRUE(ended);
        EXPECT_EQ(text.View(), body) << c.Said;
        if (c.Exact) {
            // Only an exact size is checked to leave no spare room in the buffer.
            EXPECT_EQ(text.Spare(), 0u) << "the buffer is the file's size";
        }
    }
}

// A target that keeps what it is given, and whether it was given up.
class KeptTarget : public ResultTarget {
public:
    // Records each call instead of writing anywhere: Open and Finish set their flags and succeed,
    // Write appends the bytes to kept, and Abandon marks the result as given up.
    bool Open() override { return opened = true; }
    bool Write(std::string_view bytes) override {
        kept += bytes;
        return true;
    }
    bool Finish() override { return finished = true; }
    void Abandon() override { abandoned = true; }
    int Error() const override { return 0; }
    std::string kept;
    bool opened = false, finished = false, abandoned = false;
};

// A source that fails after its first MiB: under the text rules the result
// has begun and is given up; under the mail program's nothing is opened.
TEST(Translate, AReadThatFailsMidwayGivesTheResultUp) {
    // Lines of 8 bytes each until there are 3 MiB of them.
    std::string text;
    while (text.size() < (3u << 20)) text += "a line \n";
    for (const TextRules rules : {TextRules::Text, TextRules::Mail}) {
        // Pieces of 100000 bytes, and EIO once the text is exhausted.
        PieceSource source(text, 100000, EIO);
        KeptTarget target;
        const DriverContext context{"", nullptr, &Cp437Cp1252Conversion(), rules};
        TranslationReport report;
        ResultStatus status{};
        // The input's error is reported both as the file I/O status and as EIO in the report.
        EXPECT_EQ(Translate(8, source, target, nullptr, &status, context, &report), ResultFileError);
        EXPECT_EQ(report.InputError, EIO);
        EXPECT_STREQ(status.ErrorText, "File I/O Error");
        // Each pass frees its own error text, so the loop does not leak.
        ModuleFree(status.ErrorText);
        // Only the text rules open the target before the read has ended, so only they have a
        // result to give up; in neither case is it finished.
        EXPECT_EQ(target.opened, rules == TextRules::Text);
        EXPECT_EQ(target.abandoned, rules == TextRules::Text);
        EXPECT_FALSE(target.finished);
    }
}

// Pieces of any size give the whole text's result, and it is whole.
TEST(Translate, TheTextRulesStreamTheTextAsTheyReadIt) {
    std::string text;
    while (text.size() < (3u << 20)) text += "one two  \n\n> three\n";
    const DriverContext context{"", nullptr, &Cp437Cp1252Conversion(), TextRules::Text};
    std::string expected;
    // Pieces of 7 bytes split the repeated line mid-word, 65536 bytes split it at arbitrary
    // points, and one piece holds the whole text. The first result becomes the expected one for
    // the others.
    for (const std::size_t piece : {std::size_t{7}, std::size_t{65536}, text.size()}) {
        PieceSource source(text, piece, 0);
        KeptTarget target;
        ASSERT_EQ(Translate(5, source, target, nullptr, nullptr, context), ResultOk) << piece;
        EXPECT_TRUE(target.finished);
        if (expected.empty()) expected = target.kept;
        EXPECT_EQ(target.kept, expected) << "pieces of " << piece;
    }
    // Translator 5 under the text rules drops the two trailing spaces of "one two", keeps the
    // blank line and the ">" line, and the next repeat follows.
    EXPECT_EQ(expected.substr(0, 22), "one two\n\n> three\none t");
}

}  // namespace
}  // namespace tidewick
