// The native module's descriptor entry, tidewick_translate_fd, in the loaded
// module: its results against the file entries', the mail rules' line ends,
// a NUL, outputs that fail, the notes on the settings, and the memory of a
// long text streamed through a pipe.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "interface/extension.h"
#include "interface/resource_ids.h"
#include "tests/support/loaded_module.h"
#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::Visible;
using test::WriteBytes;

// Writes bytes into a pipe's write end from a thread of its own and closes
// it; Join() waits for it. A reader that stops early ends the writing.
class PipeFeeder {
public:
    explicit PipeFeeder(std::string bytes) : bytes_(std::move(bytes)) {
        int ends[2];
        if (pipe(ends) != 0) return;
        readEnd_ = ends[0];
        const int writeEnd = ends[1];
        thread_ = std::thread([this, writeEnd] {
            // A reader that stops early gives this thread EPIPE, not the
            // process SIGPIPE.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            std::string_view rest = bytes_;
            while (!rest.empty()) {
                const ssize_t put = write(writeEnd, rest.data(), rest.size());
                if (put <= 0) break;
                rest.remove_prefix(static_cast<std::size_t>(put));
            }
            close(writeEnd);
        });
    }
    ~PipeFeeder() {
        Join();
    }
    int ReadEnd() const { return readEnd_; }
    void Join() {
        if (readEnd_ >= 0) close(readEnd_);
        readEnd_ = -1;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::string bytes_;
    int readEnd_ = -1;
    std::thread thread_;
};

// The answers a translator's dialog needs: the number n for a prompt, Left
// for the options dialog's Reformat.
std::vector<ConsoleAnswer> AnswersFor(std::int32_t id, const char* number) {
    if (id == 1) return {{ConsoleAnswerKind::Press, IDC_ALIGN_LEFT, 0, nullptr}, {ConsoleAnswerKind::Press, IDC_REFORMAT, 0, nullptr}};
    if (id == 6 || id == 7 || id == 11 || id == 12 || id == 14)
        return {{ConsoleAnswerKind::Type, IDC_NUMBER, 0, number}, {ConsoleAnswerKind::Press, IDC_OK, 0, nullptr}};
    return {};
}

class DescriptorEntryTest : public test::LoadedModuleTest {
protected:
    void SetUp() override {
        test::LoadedModuleTest::SetUp();
        void* handle = dlopen(M().Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        translateFd_ = reinterpret_cast<TranslateFdFunction>(dlsym(handle, kTranslateFdName));
        dlclose(handle);
        ASSERT_NE(translateFd_, nullptr);
        const std::string configDir = dir.Path().string();
        MailConfig config = host::ConfigRecord(configDir.c_str());
        PluginInfo info{};
        ASSERT_EQ(M().PluginInit(nullptr, nullptr, &config, &info), ResultOk);
        host::FreeHandedOver(M(), info);
    }
    void TearDown() override { M().ConsoleAnswer(nullptr, -1); }

    void Answer(std::int32_t id, const char* number = "4") {
        const std::vector<ConsoleAnswer> answers = AnswersFor(id, number);
        M().ConsoleAnswer(answers.data(), static_cast<std::int32_t>(answers.size()));
    }

    // Translator id through the descriptor entry, input from a pipe (or the
    // file in when given), the result into out.txt; call's out fields and
    // the result's bytes kept.
    std::int32_t Run(std::int32_t id, std::string_view input, TextCall& call, std::string& result,
                     const char* number = "4", bool fromFile = false) {
        const std::string in = dir.File("in.txt"), out = dir.File("out.txt");
        WriteBytes(in, input);
        Answer(id, number);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        PipeFeeder feeder{std::string(input)};
        const int inFd = fromFile ? open(in.c_str(), O_RDONLY) : feeder.ReadEnd();
        TranslatorInfo info{};
        info.Id = id;
        call.InputFd = inFd;
        call.OutputFd = outFd;
        const std::int32_t code = translateFd_(&info, &call, nullptr);
        if (fromFile) close(inFd);
        feeder.Join();
        close(outFd);
        result = ReadBytes(out);
        return code;
    }

    // Translator id through a file entry: ems_translate_file, or the text
    // one under the text rules whatever the text holds.
    std::string RunFile(std::int32_t id, std::string_view input, bool textRules, ColumnEncoding encoding = ColumnEncoding::Bytes,
                        const char* number = "4") {
        const std::string in = dir.File("file-in.txt"), out = dir.File("file-out.txt");
        WriteBytes(in, input);
        Answer(id, number);
        host::TranslationRecords r(id, in.c_str(), out.c_str());
        TextRulesOptions options{encoding, 0, 0, 0, -1};
        const std::int32_t code = textRules ? M().TranslateTextFile(nullptr, &r.Info, &r.Input, nullptr, &r.Output, nullptr, &options)
                                       : M().TranslateFile(nullptr, &r.Info, &r.Input, nullptr, &r.Output, nullptr);
        host::FreeHandedOver(M(), r);
        EXPECT_EQ(code, ResultOk) << "translator " << id;
        return ReadBytes(out);
    }

    static TextCall Call(TextCallRules rules, ColumnEncoding encoding = ColumnEncoding::Bytes, std::int32_t keepCrLf = 0) {
        TextCall call{};
        call.Rules = rules;
        call.Encoding = encoding;
        call.KeepCrLf = keepCrLf;
        return call;
    }

    void FreeNotes(TextCall& call) {
        M().Free(call.Notes);
        call.Notes = nullptr;
    }

    TempDir dir;
    TranslateFdFunction translateFd_ = nullptr;
};

const std::string_view kTexts[] = {
    "The quick brown fox\tjumps  \nover the lazy dog.\n\n> a quoted\n> line \n-- \nsig  \n",
    "  caf\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97\tword\n\n\n last line without LF  ",
    "The quick brown fox\r\njumps over\r\n\r\nthe lazy dog.\r\n",
    "",
};

TEST_F(DescriptorEntryTest, GivesTheFileEntrysResultForEveryTranslator) {
    WriteBytes(dir.File("tidewick.ini"), "[Settings]\r\nRightMargin=16\r\nLeftMargin=2\r\n");
    for (const std::string_view text : kTexts) {
        for (const ColumnEncoding encoding : {ColumnEncoding::Bytes, ColumnEncoding::Utf8}) {
            for (std::int32_t id = 1; id <= 14; ++id) {
                for (const bool fromFile : {false, true}) {
                    const std::string expected = RunFile(id, text, true, encoding);
                    TextCall call = Call(TextCallRules::Text, encoding);
                    std::string result;
                    ASSERT_EQ(Run(id, text, call, result, "4", fromFile), ResultOk) << "translator " << id;
                    EXPECT_EQ(Visible(result), Visible(expected)) << "translator " << id << " on " << Visible(text);
                    EXPECT_EQ(call.RulesApplied, 0) << Visible(text);
                    EXPECT_EQ(call.HeldCr, text.find('\r') != std::string_view::npos ? 1 : 0);
                    EXPECT_EQ(call.FirstNul, -1);
                    EXPECT_EQ(call.InputError, 0);
                    EXPECT_EQ(call.OutputError, 0);
                    FreeNotes(call);
                }
            }
        }
    }
}

// The mail program's rules read an LF text's LF as CR LF: the result is
// ems_translate_file's on the CR LF text, its line ends LF again unless
// KeepCrLf; a text with a CR is ems_translate_file's as it stands.
TEST_F(DescriptorEntryTest, TheMailRulesReadLfAsCrLfAndGiveItBack) {
    WriteBytes(dir.File("tidewick.ini"), "[Settings]\r\nRightMargin=12\r\n");
    const auto crLf = [](std::string_view lf) {
        std::string text;
        for (const char c : lf) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return text;
    };
    const auto lf = [](std::string text) {
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
        return text;
    };
    const std::string_view lfText = "The quick brown fox\tjumps  \nover the lazy dog.\n\n-- \nsig  \n";
    for (std::int32_t id = 1; id <= 14; ++id) {
        const std::string mail = RunFile(id, crLf(lfText), false);
        std::string result;
        TextCall call = Call(TextCallRules::Mail);
        ASSERT_EQ(Run(id, lfText, call, result), ResultOk) << id;
        EXPECT_EQ(Visible(result), Visible(lf(mail))) << "LF in, LF out: translator " << id;
        EXPECT_EQ(call.RulesApplied, 1);
        EXPECT_EQ(call.HeldCr, 0);

        call = Call(TextCallRules::Mail, ColumnEncoding::Bytes, 1);
        ASSERT_EQ(Run(id, lfText, call, result), ResultOk) << id;
        EXPECT_EQ(Visible(result), Visible(mail)) << "KeepCrLf: translator " << id;

        const std::string crLfText = crLf(lfText);
        call = Call(TextCallRules::Mail);
        ASSERT_EQ(Run(id, crLfText, call, result), ResultOk) << id;
        EXPECT_EQ(Visible(result), Visible(mail)) << "CR LF text: translator " << id;
        EXPECT_EQ(call.HeldCr, 1);
    }
}

TEST_F(DescriptorEntryTest, ANulMakesTheInputNoText) {
    struct Case {
        const char* why;
        std::string text;
        std::int64_t nul;
        bool writesSome;  // a part before the NUL may have gone out already
    };
    std::string late(3 << 20, 'a');
    for (std::size_t at = 79; at < late.size(); at += 80) late[at] = '\n';
    const std::int64_t lateNul = static_cast<std::int64_t>(late.size());
    late += std::string("\0tail", 5);
    const Case cases[] = {
        {"a NUL in the first piece", std::string("ab\ncd\0ef\n", 9), 5, false},
        {"a NUL first", std::string("\0", 1), 0, false},
        {"a NUL after the first MiB", late, lateNul, true},
    };
    for (const TextCallRules rules : {TextCallRules::Text, TextCallRules::Mail}) {
        for (const Case& c : cases) {
            TextCall call = Call(rules);
            std::string result;
            EXPECT_EQ(Run(8, c.text, call, result), kResultNotText) << c.why;
            EXPECT_EQ(call.FirstNul, c.nul) << c.why;
            if (!c.writesSome || rules == TextCallRules::Mail) {
                EXPECT_EQ(result, "") << c.why << ": nothing written";
            } else {
                EXPECT_LT(result.size(), late.size()) << c.why << ": nothing after the NUL";
            }
        }
    }
    // An endless device of NULs ends at once.
    const int zero = open("/dev/zero", O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    ASSERT_GE(zero, 0);
    TextCall call = Call(TextCallRules::Text);
    call.InputFd = zero;
    call.OutputFd = null;
    TranslatorInfo info{};
    info.Id = 8;
    EXPECT_EQ(translateFd_(&info, &call, nullptr), kResultNotText);
    EXPECT_EQ(call.FirstNul, 0);
    close(zero);
    close(null);
}

// Null records fail without a crash, the call's out fields set all the same.
TEST_F(DescriptorEntryTest, NullRecordsFail) {
    TranslatorInfo info{};
    info.Id = 8;
    EXPECT_EQ(translateFd_(&info, nullptr, nullptr), ResultFailed);
    TextCall call = Call(TextCallRules::Text);
    call.FirstNul = 7;
    call.Notes = reinterpret_cast<char*>(&call);
    EXPECT_EQ(translateFd_(nullptr, &call, nullptr), ResultFailed);
    EXPECT_EQ(call.FirstNul, -1);
    EXPECT_EQ(call.Notes, nullptr);
    info.Id = 15;
    call.InputFd = open("/dev/null", O_RDONLY);
    call.OutputFd = open("/dev/null", O_WRONLY);
    EXPECT_EQ(translateFd_(&info, &call, nullptr), ResultFailed) << "no translator 15";
    close(call.InputFd);
    close(call.OutputFd);
}

// A CR never chooses the mail rules: the text rules read LF and CR LF
// alike, before the first MiB or after it, and write every line end as the
// text's first.
TEST_F(DescriptorEntryTest, CrLfTextKeepsTheTextRules) {
    std::string text;
    while (text.size() <= (1u << 20)) text += "a line  \n";
    TextCall call = Call(TextCallRules::Text);
    std::string result;
    ASSERT_EQ(Run(8, text + "last \r\n", call, result), ResultOk);
    EXPECT_EQ(call.RulesApplied, 0);
    EXPECT_EQ(call.HeldCr, 1) << "the CR is still reported";
    const std::string_view lfEnd = "a line\na line\nlast\n";
    ASSERT_GE(result.size(), lfEnd.size());
    EXPECT_EQ(Visible(result.substr(result.size() - lfEnd.size())), Visible(lfEnd));

    ASSERT_EQ(Run(8, "last \r\n" + text, call, result), ResultOk);
    EXPECT_EQ(call.RulesApplied, 0) << "a CR in the first MiB";
    const std::string_view crLfStart = "last\r\na line\r\na line\r\n";
    EXPECT_EQ(Visible(result.substr(0, crLfStart.size())), Visible(crLfStart));
    // Each "a line  \n" as "a line\r\n", then "last\r\n".
    EXPECT_EQ(result.size(), 8 * (text.size() / 9) + 6) << "every line end CR LF";
}

// A result that cannot be written is a failure with the system's reason,
// whether the first write fails or a later one.
TEST_F(DescriptorEntryTest, AFailingOutputIsReportedNeverSuccess) {
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    std::string big;
    while (big.size() < (4u << 20)) big += "a line of text  \t\n";
    for (const std::string_view text : {std::string_view("short\n"), std::string_view(big)}) {
        for (const TextCallRules rules : {TextCallRules::Text, TextCallRules::Mail}) {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            close(ends[0]);  // no reader
            PipeFeeder feeder{std::string(text)};
            TextCall call = Call(rules);
            call.InputFd = feeder.ReadEnd();
            call.OutputFd = ends[1];
            TranslatorInfo info{};
            info.Id = 8;
            ResultStatus status{};
            EXPECT_EQ(translateFd_(&info, &call, &status), ResultFailed);
            EXPECT_EQ(call.OutputError, EPIPE);
            EXPECT_STREQ(status.ErrorText, "File I/O Error");
            M().Free(status.ErrorText);
            close(ends[1]);
            feeder.Join();

            const int full = open("/dev/full", O_WRONLY);
            ASSERT_GE(full, 0);
            PipeFeeder again{std::string(text)};
            call = Call(rules);
            call.InputFd = again.ReadEnd();
            call.OutputFd = full;
            status = ResultStatus{};
            EXPECT_EQ(translateFd_(&info, &call, &status), ResultFailed);
            EXPECT_EQ(call.OutputError, ENOSPC);
            M().Free(status.ErrorText);
            close(full);
        }
    }
    sigaction(SIGPIPE, &old, nullptr);

    // An input that cannot be read: a descriptor open for writing only.
    const int writeOnly = open(dir.File("w.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    TextCall call = Call(TextCallRules::Text);
    call.InputFd = writeOnly;
    call.OutputFd = writeOnly;
    TranslatorInfo info{};
    info.Id = 8;
    EXPECT_EQ(translateFd_(&info, &call, nullptr), ResultFileError);
    EXPECT_EQ(call.InputError, EBADF);
    close(writeOnly);
}

// The module says what it made of the settings, in the words the host
// shows; a translator that does not read them says nothing.
TEST_F(DescriptorEntryTest, NotesSayWhatTheModuleMadeOfTheSettings) {
    const std::string ini = dir.File("tidewick.ini");
    struct Case {
        const char* why;
        const char* settings;
        std::int32_t id;
        std::string notes;
    };
    const Case cases[] = {
        {"agreeing margins", "[Settings]\r\nRightMargin=40\r\n", 2, ""},
        {"a left margin past the right", "[Settings]\r\nLeftMargin=80\r\n", 2,
         ini + ": RightMargin 78 is not greater than LeftMargin 80; the module uses LeftMargin 0, RightMargin 78 and "
               "HangingIndent 0 for this run\n"},
        {"a hanging indent past the right", "[Settings]\r\nRightMargin=10\r\nHangingIndent=12\r\n", 3,
         ini + ": RightMargin 10 is not greater than HangingIndent 12; the module uses LeftMargin 0, RightMargin 78 "
               "and HangingIndent 0 for this run\n"},
        {"a value that is no integer", "[Settings]\r\nRightMargin=40x\r\nHI=on\r\n", 4,
         ini + ": RightMargin=40x does not read as an integer; the module takes 40\n" + ini +
             ": HI=on does not read as an integer; the module takes 0\n"},
        {"Trim reads no margins", "[Settings]\r\nLeftMargin=80\r\n", 8, ""},
        {"the options dialog's keys", "[Settings]\r\nAlignType=x\r\n", 1,
         ini + ": AlignType=x does not read as an integer; the module takes 0\n"},
    };
    for (const Case& c : cases) {
        WriteBytes(ini, c.settings);
        TextCall call = Call(TextCallRules::Text);
        std::string result;
        ASSERT_EQ(Run(c.id, "a b\n", call, result), ResultOk) << c.why;
        EXPECT_EQ(call.Notes != nullptr ? std::string(call.Notes) : "", c.notes) << c.why;
        FreeNotes(call);
    }
}

// Flowed asks Left Align for format=flowed under the text rules; another
// reflow aligns without it and says so.
TEST_F(DescriptorEntryTest, FlowedReachesLeftAlignAlone) {
    WriteBytes(dir.File("tidewick.ini"), "[Settings]\r\nRightMargin=8\r\n");
    struct Case {
        const char* why;
        std::int32_t id;
        std::string_view result, notes;
    };
    const Case cases[] = {
        {"Left Align reads and writes flowed", 2, "one two \nthree\n> a b\n", ""},
        {"Right Align aligns without it", 3, " one two\n   three\n>    a b\n",
         "format=flowed applies to left alignment only; the text is aligned without it\n"},
    };
    for (const Case& c : cases) {
        TextCall call = Call(TextCallRules::Text);
        call.Flowed = 1;
        std::string result;
        ASSERT_EQ(Run(c.id, "one two three\n> a \n> b\n", call, result), ResultOk) << c.why;
        EXPECT_EQ(Visible(result), Visible(c.result)) << c.why;
        EXPECT_EQ(call.Notes != nullptr ? std::string(call.Notes) : "", c.notes) << c.why;
        FreeNotes(call);
    }
}

// Margins given for a run act as the same margins stored would, under
// either rules, and leave the settings file as it was. A key the run gives
// is not read, so its stored value is not noted.
TEST_F(DescriptorEntryTest, MarginsForARunActAsStoredOnesAndStoreNothing) {
    const std::string ini = dir.File("tidewick.ini");
    struct Case {
        const char* why;
        std::int32_t id;
        const char* stored;
        std::int32_t given;
        MarginValues margins;  // LeftMargin, RightMargin, HangingIndent, HangingOn
        const char* asStored;  // the settings that give the same result
    };
    const Case cases[] = {
        {"a right margin", 2, "[Settings]\r\nRightMargin=30\r\n", kRunRightMargin, {0, 9, 0, 0},
         "[Settings]\r\nRightMargin=9\r\n"},
        {"both margins, right aligned", 3, "[Settings]\r\nLeftMargin=5\r\n", kRunLeftMargin | kRunRightMargin,
         {2, 11, 0, 0}, "[Settings]\r\nLeftMargin=2\r\nRightMargin=11\r\n"},
        {"centred", 4, "", kRunRightMargin, {0, 13, 0, 0}, "[Settings]\r\nRightMargin=13\r\n"},
        {"a hanging indent put on", 2, "[Settings]\r\nRightMargin=10\r\n", kRunHanging, {0, 0, 3, 1},
         "[Settings]\r\nRightMargin=10\r\nHI=1\r\nHangingIndent=3\r\n"},
        {"a stored hanging indent put off", 2, "[Settings]\r\nRightMargin=10\r\nHI=1\r\nHangingIndent=3\r\n",
         kRunHanging, {0, 0, 7, 0}, "[Settings]\r\nRightMargin=10\r\nHangingIndent=3\r\n"},
        {"a stored value that is no integer, given instead", 2, "[Settings]\r\nRightMargin=12x\r\n", kRunRightMargin,
         {0, 8, 0, 0}, "[Settings]\r\nRightMargin=8\r\n"},
        {"stored margins that contradict, put right for the run", 2,
         "[Settings]\r\nLeftMargin=20\r\nRightMargin=10\r\n", kRunLeftMargin, {1, 0, 0, 0},
         "[Settings]\r\nLeftMargin=1\r\nRightMargin=10\r\n"},
    };
    const std::string_view text = "The quick brown fox jumps\nover the lazy dog.\n\n> a quoted line of words\n";
    for (const TextCallRules rules : {TextCallRules::Text, TextCallRules::Mail}) {
        for (const Case& c : cases) {
            WriteBytes(ini, c.asStored);
            TextCall call = Call(rules);
            std::string expected;
            ASSERT_EQ(Run(c.id, text, call, expected), ResultOk) << c.why;
            EXPECT_EQ(call.Notes, nullptr) << c.why << ": " << call.Notes;
            FreeNotes(call);

            WriteBytes(ini, c.stored);
            call = Call(rules);
            call.RunGiven = c.given;
            call.RunMargins = c.margins;
            std::string result;
            ASSERT_EQ(Run(c.id, text, call, result), ResultOk) << c.why;
            EXPECT_EQ(Visible(result), Visible(expected)) << c.why;
            EXPECT_EQ(call.Notes, nullptr) << c.why << ": " << call.Notes;
            EXPECT_EQ(ReadBytes(ini), c.stored) << c.why << ": the settings changed";
            FreeNotes(call);
        }
    }
}

// A value the dialogs' fields refuse fails the run before anything is
// written; margins given that contradict each other are reset, as stored
// ones are; Reformat Paragraph takes its dialog's margins, not the run's.
TEST_F(DescriptorEntryTest, MarginsForARunRefusedResetOrNotTaken) {
    const std::string reset = "; the module uses LeftMargin 0, RightMargin 78 and HangingIndent 0 for this run\n";
    struct Case {
        const char* why;
        std::int32_t id;
        std::int32_t given;
        MarginValues margins;
        std::int32_t code;
        std::string result;
        std::string notes;
    };
    const Case cases[] = {
        {"a right margin past the range", 2, kRunRightMargin, {0, 301, 0, 0}, ResultFailed, "",
         "RightMargin 301 given for this run is not an integer between 0 and 300; nothing translated\n"},
        {"a negative left margin", 4, kRunLeftMargin, {-1, 0, 0, 0}, ResultFailed, "",
         "LeftMargin -1 given for this run is not an integer between 0 and 300; nothing translated\n"},
        {"a hanging indent past the range", 2, kRunHanging, {0, 0, 1000, 1}, ResultFailed, "",
         "HangingIndent 1000 given for this run is not an integer between 0 and 300; nothing translated\n"},
        {"a value beside a bit not given is not read", 2, kRunRightMargin, {-5, 6, 999, 0}, ResultOk, "aa bb\ncc\n",
         ""},
        {"a left margin past the right", 3, kRunLeftMargin | kRunRightMargin, {9, 5, 0, 0}, ResultOk,
         std::string(78 - 8, ' ') + "aa bb cc\n",
         "the margins for this run: RightMargin 5 is not greater than LeftMargin 9" + reset},
        {"Reformat Paragraph takes its dialog's", 1, kRunRightMargin, {0, 3, 0, 0}, ResultOk, "aa bb cc\n", ""},
    };
    for (const Case& c : cases) {
        TextCall call = Call(TextCallRules::Text);
        call.RunGiven = c.given;
        call.RunMargins = c.margins;
        std::string result;
        EXPECT_EQ(Run(c.id, "aa bb cc\n", call, result), c.code) << c.why;
        EXPECT_EQ(Visible(result), Visible(c.result)) << c.why;
        EXPECT_EQ(call.Notes != nullptr ? std::string(call.Notes) : "", c.notes) << c.why;
        FreeNotes(call);
    }
    EXPECT_FALSE(test::Exists(dir.File("tidewick.ini"))) << "nothing stored";
}

// The options Reformat Paragraph's dialog was left with come back, before
// any reset; nothing when it was cancelled or no dialog ran.
TEST_F(DescriptorEntryTest, TheOptionsDialogsChoiceIsReported) {
    WriteBytes(dir.File("tidewick.ini"),
               "[Settings]\r\nLeftMargin=2\r\nRightMargin=40\r\nHI=1\r\nHangingIndent=5\r\nAlignType=3\r\n");
    struct Case {
        const char* why;
        std::int32_t id;
        std::vector<ConsoleAnswer> answers;
        std::int32_t code;
        std::int32_t align;
        MarginValues options;
    };
    const Case cases[] = {
        {"Reformat as shown", 1, {{ConsoleAnswerKind::Press, IDC_REFORMAT, 0, nullptr}}, ResultOk, 3, {2, 40, 5, 1}},
        {"a field typed, Left pressed",
         1,
         {{ConsoleAnswerKind::Type, IDC_RIGHT_MARGIN, 0, "1"},
          {ConsoleAnswerKind::Press, IDC_ALIGN_LEFT, 0, nullptr},
          {ConsoleAnswerKind::SetCheck, IDC_HANGING_ON, 0, nullptr},
          {ConsoleAnswerKind::Press, IDC_REFORMAT, 0, nullptr}},
         ResultOk,
         1,
         {2, 1, 5, 0}},
        {"Close", 1, {{ConsoleAnswerKind::Press, IDC_CLOSE, 0, nullptr}}, ResultCancelled, 0, {0, 0, 0, 0}},
        {"no dialog", 2, {}, ResultOk, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string in = dir.File("in.txt"), out = dir.File("out.txt");
        WriteBytes(in, "aa bb\n");
        const int inFd = open(in.c_str(), O_RDONLY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        M().ConsoleAnswer(c.answers.data(), static_cast<std::int32_t>(c.answers.size()));
        TextCall call = Call(TextCallRules::Text);
        call.InputFd = inFd;
        call.OutputFd = outFd;
        call.DialogAlign = 9;
        call.DialogOptions = {9, 9, 9, 9};
        TranslatorInfo info{};
        info.Id = c.id;
        EXPECT_EQ(translateFd_(&info, &call, nullptr), c.code) << c.why;
        close(inFd);
        close(outFd);
        EXPECT_EQ(call.DialogAlign, c.align) << c.why;
        const MarginValues& o = call.DialogOptions;
        EXPECT_EQ(std::vector<std::int32_t>({o.LeftMargin, o.RightMargin, o.HangingIndent, o.HangingOn}),
                  std::vector<std::int32_t>(
                      {c.options.LeftMargin, c.options.RightMargin, c.options.HangingIndent, c.options.HangingOn}))
            << c.why;
        FreeNotes(call);
    }
}

// Peak memory of translator id on a text of `size` bytes fed through a pipe,
// the result to /dev/null, in a child process of its own so that each peak
// is its own: the growth of the peak resident size from just before the
// call, in KiB, or -1 when the call failed. Growth rather than the peak
// itself, since under AddressSanitizer the shadow memory and the runtime
// make the baseline large.
long PeakGrowthKiB(TranslateFdFunction translateFd, PluginModule& module, std::int32_t id, std::size_t size) {
    int report[2];
    if (pipe(report) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        int text[2];
        if (pipe(text) != 0) _exit(1);
        const std::vector<ConsoleAnswer> answers = AnswersFor(id, "4");
        module.ConsoleAnswer(answers.data(), static_cast<std::int32_t>(answers.size()));
        std::thread writer([&] {
            // Paragraphs of lines with tabs and trailing blanks, 64 KiB at a time.
            std::string block;
            while (block.size() < (64u << 10)) {
                block += "\tThe quick brown fox jumps over the lazy dog  \n";
                if (block.size() % 7 == 0) block += "\n";
            }
            for (std::size_t sent = 0; sent < size;) {
                const std::size_t n = std::min(block.size(), size - sent);
                std::string_view rest(block.data(), n);
                while (!rest.empty()) {
                    const ssize_t put = write(text[1], rest.data(), rest.size());
                    if (put <= 0) _exit(1);
                    rest.remove_prefix(static_cast<std::size_t>(put));
                }
                sent += n;
            }
            close(text[1]);
        });
        struct rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        TextCall call{};
        call.InputFd = text[0];
        call.OutputFd = open("/dev/null", O_WRONLY);
        TranslatorInfo info{};
        info.Id = id;
        const std::int32_t code = translateFd(&info, &call, nullptr);
        getrusage(RUSAGE_SELF, &after);
        writer.join();
        const long growth = code == ResultOk ? after.ru_maxrss - before.ru_maxrss : -1;
        if (write(report[1], &growth, sizeof growth) != sizeof growth) _exit(1);
        _exit(0);
    }
    close(report[1]);
    long growth = -1;
    if (read(report[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

TEST_F(DescriptorEntryTest, ALongTextStreamsInBoundedMemory) {
    WriteBytes(dir.File("tidewick.ini"), "[Settings]\r\nRightMargin=30\r\n");
    constexpr std::size_t kTextSize = std::size_t{256} << 20;
    constexpr long kMostKiB = 64 << 10;
    for (const std::int32_t id : {8, 6, 14, 2}) {
        const long growth = PeakGrowthKiB(translateFd_, M(), id, kTextSize);
        ASSERT_GE(growth, 0) << "translator " << id;
        EXPECT_LT(growth, kMostKiB) << "translator " << id << " grew by " << growth << " KiB on a 256 MiB text";
    }
}

}  // namespace
}  // namespace tidewick
