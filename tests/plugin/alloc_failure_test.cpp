// Allocation failure through the exports: every allocation of a whole call
// is made to fail in turn, alone and together with all the allocations after
// it. operator new is replaced here, and malloc, which hands the host its
// blocks, is wrapped at link time (-Wl,--wrap=malloc). Each run must either
// complete with the bytes of an undisturbed run or end as "Out of Memory";
// it must never throw, never leave an output behind on failure, and never
// leak (LeakSanitizer checks after every test).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>

#include "interface/ems_exports.h"
#include "plugin/module_state.h"
#include "plugin/platform.h"
#include "plugin/records.h"
#include "tests/support/test_files.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TIDEWICK_LEAK_CHECK 1
#endif

namespace {

// Allocations still to succeed before one fails; negative: none fails.
long g_untilFailure = -1;
// Whether every allocation after the failing one fails too.
bool g_failTheRest = false;
// Allocations made so far.
long g_allocations = 0;

// Counts every allocation, then decides whether it fails. With g_untilFailure at 3, three calls
// succeed and the fourth fails. Without g_failTheRest the counter is then set back to -1, so only
// that one fails; with it, the counter stays 0 and every later call fails too.
bool NextAllocationFails() {
    ++g_allocations;
    if (g_untilFailure < 0) return false;
    if (g_untilFailure > 0) {
        --g_untilFailure;
        return false;
    }
    if (!g_failTheRest) g_untilFailure = -1;
    return true;
}

}  // namespace

// With --wrap=malloc the linker sends calls of malloc to __wrap_malloc, and calls of __real_malloc
// to the true malloc.
extern "C" void* __real_malloc(std::size_t size);

extern "C" void* __wrap_malloc(std::size_t size) {
    return NextAllocationFails() ? nullptr : __real_malloc(size);
}

// The replacement operator new shares the counter with malloc, so blocks from both sources are
// numbered in one sequence and a failure throws std::bad_alloc. A zero size is raised to 1.
void* operator new(std::size_t size) {
    if (NextAllocationFails()) throw std::bad_alloc();
    // The block comes from __real_malloc directly, so one allocation is counted once and not again
    // by the wrapper.
    if (void* block = __real_malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
// The array and nothrow forms go through the same counter; the nothrow ones return null instead of
// throwing.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (NextAllocationFails()) return nullptr;
    return __real_malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Every block came from __real_malloc, so plain free releases it.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace tidewick {

// The platform layer of this test program: dialogs that always go ahead,
// and a code-page pair that can be told to fail as a size computation does.
class GoAheadDialogs : public Dialogs {
public:
    // Fixed choices stand in for a user, so the prompting translators go ahead, as each clean
    // run's ResultOk requires.
    void RunOptions(OptionsDialog& dialog) override {
        dialog.ReformatChosen = 1;
        dialog.AlignType = 1;
        dialog.LeftMargin = 1;
        dialog.RightMargin = 12;
        dialog.HangingIndent = 3;
        dialog.HI = 1;
    }
    void RunNumber(NumberDialog& dialog) override {
        dialog.Confirmed = 1;
        dialog.Value = 3;
    }
};

bool g_conversionThrows = false;

// With g_conversionThrows set, the conversion throws std::length_error, as a too-large string size
// would. One test uses this to see that error reported as Out of Memory.
void ConvertOemToAnsi(std::string& text) {
    if (g_conversionThrows) throw std::length_error("basic_string::_M_create");
    Cp437Cp1252Conversion().OemToAnsi(text);
}

void ConvertAnsiToOem(std::string& text) { Cp437Cp1252Conversion().AnsiToOem(text); }

void ShowBusyCursor() {}
void ShowArrowCursor() {}
// No icon is loaded; the resource id is returned cast to a pointer.
void* LoadModuleIcon(int resourceId) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(resourceId)); }
const CodePageConversion& PlatformCodePages() {
    static const CodePageConversion pair{ConvertOemToAnsi, ConvertAnsiToOem};
    return pair;
}
Dialogs* PlatformDialogs() {
    static GoAheadDialogs dialogs;
    return &dialogs;
}

namespace {

using test::Exists;
using test::ReadBytes;
using test::TempDir;
using test::Visible;
using test::WriteBytes;

// Long enough lines and names that no string fits in a small-string buffer.
constexpr char kMessage[] =
    "The quick brown fox jumps over the lazy dog, twice over and again\r\n"
    "\tan indented line with trailing blanks   \t\r\n"
    "   a line with leading spaces and a bullet \x95 and a no-break space \xA0\r\n";

// Arms the failure of the allocation after `succeeding` more, for one scope.
class FailureArmed {
public:
    // Resets the counter so that counting starts with the armed scope, then sets when the failure
    // comes.
    FailureArmed(long succeeding, bool failTheRest) {
        g_allocations = 0;
        g_failTheRest = failTheRest;
        g_untilFailure = succeeding;
    }
    // Disarms on leaving the scope, so the checks and frees after the call allocate normally.
    ~FailureArmed() { g_untilFailure = -1; }
};

// The one allocation counter run that finds out how many allocations a call
// makes when none fails.
template <typename Call>
long CountAllocations(Call call) {
    // Disarms first, so the count comes from a run in which every allocation succeeds. The armed
    // runs then fail each index from 0 to count - 1.
    g_untilFailure = -1;
    g_allocations = 0;
    call();
    return g_allocations;
}

class AllocFailureTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string configDir = (dir.Path() / "a configuration directory of some length").string();
    std::string input = dir.File("the message to translate.txt");
    std::string output = dir.File("the translated message.txt");

    void SetUp() override {
        std::filesystem::create_directory(configDir);
        WriteBytes(SettingsFileIn(configDir),
                   "[Settings]\r\nLeftMargin=2\r\nRightMargin=20\r\nHangingIndent=4\r\nHI=1\r\n");
        WriteBytes(input, kMessage);
        // ConfigDir is module state read by the exports; each test points it at this fixture's
        // directory, and TearDown empties it.
        ConfigDir() = configDir;
    }

    void TearDown() override {
        ConfigDir().clear();
        // clear alone keeps the string's capacity; shrink_to_fit gives its block back before the
        // leak check runs.
        ConfigDir().shrink_to_fit();
#ifdef TIDEWICK_LEAK_CHECK
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "blocks leaked; LeakSanitizer lists them above";
#endif
    }

    static std::string SettingsFileIn(const std::string& dirName) { return dirName + "/tidewick.ini"; }

    struct Outcome {
        std::int32_t result;
        DataFile output;
        ResultStatus status;
    };

    Outcome Translate(std::int32_t id) {
        TranslatorInfo info{0x5A5A5A5A, id, 0, 0, nullptr, nullptr};
        DataFile in{};
        in.FileName = input.c_str();
        // The status gets the marker values 0x11 and 0x22 in its host fields, so ExpectOutOfMemory
        // can check that the export left them as they were.
        Outcome o{0, {}, {0x11, 0x22, nullptr, 0}};
        o.output.FileName = output.c_str();
        o.result = ems_translate_file(nullptr, &info, &in, nullptr, &o.output, &o.status);
        return o;
    }

    // Frees the MIME record and the error text that the call handed back; it runs after every
    // call, whether that call succeeded or failed.
    static void Release(Outcome& o) {
        FreeMimeInfo(o.output.Mime);
        ModuleFree(o.status.ErrorText);
    }
};

void ExpectOutOfMemory(const ResultStatus& status, const char* why) {
    EXPECT_EQ(status.HostField0, 0x11) << why;
    EXPECT_EQ(status.HostField4, 0x22) << why;
    EXPECT_EQ(status.ErrorCode, 424) << why;
    // The copy of the text may itself have been refused: a null field then.
    if (status.ErrorText != nullptr) {
        EXPECT_STREQ(status.ErrorText, "Out of Memory") << why;
    }
}

void ExpectPlainTextOrNull(const MimeInfo* mime, const char* why) {
    if (mime == nullptr) return;  // MakeMimeInfo refused: still a success
    EXPECT_EQ(mime->Size, static_cast<std::int32_t>(sizeof(MimeInfo))) << why;
    EXPECT_STREQ(mime->Type, "text") << why;
    EXPECT_STREQ(mime->Subtype, "plain") << why;
    EXPECT_STREQ(mime->Version, "1.0") << why;
    EXPECT_EQ(mime->Params, nullptr) << why;
    EXPECT_EQ(mime->Extra, nullptr) << why;
    EXPECT_EQ(mime->ExtraParams, nullptr) << why;
}

// Every translator: 1 and the prompting ones through dialogs that go ahead.
TEST_F(AllocFailureTest, EveryFailedAllocationOfATranslationIsOutOfMemoryOrHarmless) {
    // Ids 1 to 14 are all the translators, the TranslatorCount that init reports.
    for (std::int32_t id = 1; id <= 14; ++id) {
        std::filesystem::remove(output);
        Outcome clean{};
        // The clean run supplies both the allocation count and the reference bytes that every
        // successful armed run must reproduce.
        const long count = CountAllocations([&] { clean = Translate(id); });
        ASSERT_EQ(clean.result, ResultOk) << "translator " << id << " without a failure";
        ASSERT_NE(clean.output.Mime, nullptr);
        const std::string expected = ReadBytes(output);
        Release(clean);
        ASSERT_GT(count, 0) << "translator " << id << ": the counter sees no allocation";

        int failed = 0, nullMime = 0;
        // Each allocation index is failed once alone and once with all the allocations after it,
        // so a translator that makes 50 allocations gets 100 armed runs.
        for (const bool failTheRest : {false, true}) {
            for (long k = 0; k < count; ++k) {
                const std::string why = "translator " + std::to_string(id) + ", allocation " + std::to_string(k) +
                                        (failTheRest ? " and all after it" : " alone") + " failing";
                std::filesystem::remove(output);
                Outcome o{};
                {
                    FailureArmed armed(k, failTheRest);
                    o = Translate(id);
                }
                if (o.result == ResultOk) {
                    EXPECT_EQ(Visible(ReadBytes(output)), Visible(expected)) << why;
                    ExpectPlainTextOrNull(o.output.Mime, why.c_str());
                    EXPECT_EQ(o.status.ErrorText, nullptr) << why;
                    EXPECT_EQ(o.status.ErrorCode, 0) << why;
                    if (o.output.Mime == nullptr) ++nullMime;
                } else {
                    ++failed;
                    EXPECT_EQ(o.result, ResultFailed) << why;
                    ExpectOutOfMemory(o.status, why.c_str());
                    // The output was deleted before the run, so a failed run must neither create
                    // it nor leave any part of it.
                    EXPECT_FALSE(Exists(output)) << why << ": no partial output";
                    EXPECT_EQ(o.output.Mime, nullptr) << why;
                }
                Release(o);
                EXPECT_EQ(ReadBytes(input), kMessage) << why << ": the input is never changed";
            }
        }
        // Both outcomes must occur for every translator: at least one failure must reach the
        // result, and at least one run must succeed with a null MIME record.
        EXPECT_GT(failed, 0) << "translator " << id << ": no failure reached the result";
        EXPECT_GT(nullMime, 0) << "translator " << id << ": no run ended with MakeMimeInfo refused";
    }
}

TEST_F(AllocFailureTest, ASizeBeyondWhatAContainerHoldsIsOutOfMemory) {
    g_conversionThrows = true;
    // With the throwing conversion, translator 9 must fail with the same Out of Memory status,
    // this time with its text present, and with no output file.
    Outcome o = Translate(9);
    g_conversionThrows = false;
    EXPECT_EQ(o.result, ResultFailed);
    ExpectOutOfMemory(o.status, "std::length_error");
    ASSERT_NE(o.status.ErrorText, nullptr);
    EXPECT_FALSE(Exists(output));
    Release(o);
}

TEST_F(AllocFailureTest, AFailedStringCopyLeavesANullFieldAndTheUsualResult) {
    for (std::int32_t id = 1; id <= 14; ++id) {
        const long count = CountAllocations([&] {
            TranslatorInfo info{};
            info.Id = id;
            ems_translator_info(nullptr, &info);
            ModuleFree(info.Description);
            ModuleFree(info.Icon);
        });
        // The counter run fixes the number at exactly two, so failing index 0 must null only the
        // description and failing index 1 only the icon.
        ASSERT_EQ(count, 2) << "the name and the icon holder";
        for (long k = 0; k < count; ++k) {
            TranslatorInfo info{0x77, id, 0, 0, nullptr, nullptr};
            std::int32_t result;
            {
                FailureArmed armed(k, false);
                result = ems_translator_info(nullptr, &info);
            }
            EXPECT_EQ(result, ResultOk) << id << ", allocation " << k;
            EXPECT_EQ(info.HostField0, 0x77);
            EXPECT_EQ(info.Type, 16);
            EXPECT_EQ(info.Flags, 4);
            // The result stays ResultOk whichever copy was refused; only the refused field is
            // null.
            EXPECT_EQ(info.Description == nullptr, k == 0) << id << ", allocation " << k;
            EXPECT_EQ(info.Icon == nullptr, k == 1) << id << ", allocation " << k;
            ModuleFree(info.Description);
            ModuleFree(info.Icon);
        }
    }
}

TEST_F(AllocFailureTest, InitWithFailedAllocationsStoresWhatItCanOrNothing) {
    const std::string otherDir = (dir.Path() / "another configuration directory, long enough").string();
    // Init is given a second directory, so a successful run switches ConfigDir to otherDir, and a
    // failed one must leave configDir in place.
    MailConfig config{0, 0, otherDir.c_str()};
    const long count = CountAllocations([&] {
        PluginInfo info{};
        ems_plugin_init(nullptr, nullptr, &config, &info);
        ModuleFree(info.Description);
        ModuleFree(info.Icon);
    });
    ASSERT_GE(count, 3) << "the directory's copy, the description and the icon holder";
    for (const bool failTheRest : {false, true}) {
        for (long k = 0; k < count; ++k) {
            const std::string why = "allocation " + std::to_string(k) + (failTheRest ? " and after" : " alone");
            // Restored before each run, because the previous successful run left otherDir there.
            ConfigDir() = configDir;
            PluginInfo info{0x33, 0, 0x44, 0x55, nullptr, 0, nullptr};
            std::int32_t result;
            {
                FailureArmed armed(k, failTheRest);
                result = ems_plugin_init(nullptr, nullptr, &config, &info);
            }
            EXPECT_EQ(info.HostField0, 0x33) << why;
            EXPECT_EQ(info.HostField8, 0x44) << why;
            EXPECT_EQ(info.HostField12, 0x55) << why;
            if (result == ResultOk) {
                EXPECT_EQ(info.TranslatorCount, 14) << why;
                EXPECT_EQ(info.PluginId, 4372) << why;
                // The description's copy may have been refused while the call still succeeded, so
                // only a non-null description is compared.
                if (info.Description != nullptr) {
                    EXPECT_STREQ(info.Description, "Reformatting Options (Brisbow)") << why;
                }
                EXPECT_EQ(ConfigDir(), otherDir) << why;
            } else {
                // Without the directory's copy the settings would be looked for
                // in the wrong place: the call fails and writes nothing.
                EXPECT_EQ(result, ResultFailed) << why;
                EXPECT_EQ(info.TranslatorCount, 0) << why;
                EXPECT_EQ(info.Description, nullptr) << why;
                EXPECT_EQ(info.Icon, nullptr) << why;
                EXPECT_EQ(ConfigDir(), configDir) << why << ": the old directory stays";
            }
            ModuleFree(info.Description);
            ModuleFree(info.Icon);
        }
    }
}

}  // namespace
}  // namespace tidewick
