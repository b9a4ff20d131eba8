// The real module's exports given what a careless or hostile host might pass:
// null records and null strings, ids out of every range, records whose every
// byte is a pattern, with guard words before and after each record. No call
// may crash, write outside its record, touch a host field, or write where its
// result says nothing was done.
#include <climits>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include "host/host_records.h"
#include "host/plugin_module.h"
#include "tests/support/loaded_module.h"
#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::Exists;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Written in the four words before and after each record; any other value there means a store went
// outside the record.
constexpr std::uint32_t kGuard = 0xDEADBEEFu;
// Fills every byte of a record, padding included, before a test sets the fields the module reads.
constexpr unsigned char kPatternByte = 0xC3;
// What a 32-bit field reads when nothing has written it: four pattern bytes.
constexpr std::int32_t kPattern = static_cast<std::int32_t>(0xC3C3C3C3u);

// A record between guard words, every byte of it the pattern until a test
// sets the fields the module reads.
template <typename Record>
struct Guarded {
    // The guard words before the record.
    std::uint32_t Front[4];
    Record R;
    std::uint32_t Back[4];

    // The whole object, record and padding included, is filled with the pattern first; the guards
    // are then written over their own words.
    Guarded() {
        std::memset(static_cast<void*>(this), kPatternByte, sizeof *this);
        for (std::uint32_t& w : Front) w = kGuard;
        for (std::uint32_t& w : Back) w = kGuard;
    }
    bool GuardsIntact() const {
        for (const std::uint32_t w : Front)
            if (w != kGuard) return false;
        for (const std::uint32_t w : Back)
            if (w != kGuard) return false;
        return true;
    }
    // Compares every byte, padding included; this is meaningful because the constructor filled the
    // padding too.
    bool SameAs(const Guarded& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

// A non-null pointer whose bits are all the pattern byte, passed where the module is expected not
// to use the value.
template <typename T>
T* PatternPointer() {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(0xC3C3C3C3u));
}

// Ids that no catalogue row has, at every edge a host might reach.
const std::int32_t kForeignIds[] = {0, -1, 15, 65536 + 2, 65536 + 14, INT_MIN, INT_MAX};

// LoadedModuleTest supplies the loaded module as M(); the fixture adds a temporary directory for
// configuration and files.
class HostileRecordsTest : public test::LoadedModuleTest {
protected:
    TempDir dir;
};

TEST_F(HostileRecordsTest, VersionFreeAndFinishTakeNullAndAnything) {
    EXPECT_EQ(M().PluginVersion(nullptr), ResultFailed) << "no place to store the version";
    Guarded<std::int16_t> version;
    EXPECT_EQ(M().PluginVersion(&version.R), ResultOk);
    EXPECT_EQ(version.R, 3);
    EXPECT_TRUE(version.GuardsIntact()) << "a 16-bit store, not 32";
    EXPECT_EQ(M().Free(nullptr), ResultOk);
    EXPECT_EQ(M().PluginFinish(nullptr), ResultOk);
    // Passing the pattern pointer checks that a non-null host value is accepted without being
    // used.
    EXPECT_EQ(M().PluginFinish(PatternPointer<void>()), ResultOk) << "a host value is never read";
}

TEST_F(HostileRecordsTest, InitWritesOnlyItsFieldsAndNothingWithoutAConfig) {
    Guarded<MailConfig> config;
    // The only field read from the configuration here is the directory, and it is set to null.
    config.R.ConfigDirectory = nullptr;  // an empty configuration directory
    Guarded<PluginInfo> info;
    ASSERT_EQ(M().PluginInit(PatternPointer<void>(), PatternPointer<void>(), &config.R, &info.R), ResultOk);
    EXPECT_TRUE(info.GuardsIntact());
    EXPECT_TRUE(config.GuardsIntact());
    // The host's fields of both records still hold the pattern, so Init writes only the count, the
    // id, the description and the icon.
    EXPECT_EQ(info.R.HostField0, kPattern);
    EXPECT_EQ(info.R.HostField8, kPattern);
    EXPECT_EQ(info.R.HostField12, kPattern);
    EXPECT_EQ(info.R.TranslatorCount, 14);
    EXPECT_EQ(info.R.PluginId, 4372);
    ASSERT_NE(info.R.Description, nullptr);
    EXPECT_STREQ(info.R.Description, "Reformatting Options (Brisbow)");
    EXPECT_EQ(config.R.HostField0, kPattern);
    EXPECT_EQ(config.R.HostField4, kPattern);
    // The description and icon are allocated by the module and go back through its Free.
    M().Free(info.R.Description);
    M().Free(info.R.Icon);

    Guarded<PluginInfo> untouched;
    const Guarded<PluginInfo> before = untouched;
    // Without a MailConfig, Init fails and leaves every byte of the info record as it was.
    EXPECT_EQ(M().PluginInit(nullptr, nullptr, nullptr, &untouched.R), ResultFailed)
        << "no MailConfig: the configuration directory cannot be learned";
    EXPECT_TRUE(untouched.SameAs(before));
    // A missing PluginInfo alone is not a failure.
    EXPECT_EQ(M().PluginInit(nullptr, nullptr, &config.R, nullptr), ResultOk);
    EXPECT_EQ(M().PluginInit(nullptr, nullptr, nullptr, nullptr), ResultOk);
}

TEST_F(HostileRecordsTest, TranslatorInfoWritesOnlyItsFieldsForKnownIds) {
    EXPECT_EQ(M().TranslatorInfo(nullptr, nullptr), ResultOk);
    // Among the foreign ids, 65536 + 2 and 65536 + 14 have low 16 bits equal to the known ids 2
    // and 14, so an id cut to 16 bits would be accepted by mistake.
    for (const std::int32_t id : kForeignIds) {
        Guarded<TranslatorInfo> info;
        info.R.Id = id;
        const Guarded<TranslatorInfo> before = info;
        EXPECT_EQ(M().TranslatorInfo(nullptr, &info.R), ResultNoSuchTranslator) << id;
        // A rejected id leaves the whole record, Id included, byte for byte as it was.
        EXPECT_TRUE(info.SameAs(before)) << id << ": nothing written";
    }
    // Ids 1 through 14 are the known translators; each call fills Type, Flags and a description
    // that the module allocates and the caller frees.
    for (std::int32_t id = 1; id <= 14; ++id) {
        Guarded<TranslatorInfo> info;
        info.R.Id = id;
        ASSERT_EQ(M().TranslatorInfo(PatternPointer<void>(), &info.R), ResultOk) << id;
        EXPECT_TRUE(info.GuardsIntact()) << id;
        EXPECT_EQ(info.R.HostField0, kPattern) << id;
        EXPECT_EQ(info.R.Id, id);
        EXPECT_EQ(info.R.Type, 16);
        EXPECT_EQ(info.R.Flags, 4);
        EXPECT_NE(info.R.Description, nullptr);
        M().Free(info.R.Description);
        M().Free(info.R.Icon);
    }
}

TEST_F(HostileRecordsTest, CanTranslateReadsWithoutWriting) {
    Guarded<TranslatorInfo> info;
    info.R.Id = 2;
    Guarded<MimeInfo> mime;
    mime.R.Type = const_cast<char*>("text");
    mime.R.Subtype = const_cast<char*>("plain");
    Guarded<DataFile> data;
    data.R.Flags = 4;
    data.R.Mime = &mime.R;
    const auto infoBefore = info;
    const auto mimeBefore = mime;
    const auto dataBefore = data;
    // Only the id, the data's flags and the MIME type and subtype are set, while every other byte
    // is the pattern, so the call depends only on those.
    EXPECT_EQ(M().CanTranslate(PatternPointer<void>(), &info.R, &data.R, PatternPointer<void>()), ResultCanTranslate)
        << "the MIME version, the lists and the host fields play no part";
    EXPECT_EQ(M().CanTranslate(nullptr, nullptr, &data.R, nullptr), ResultCannotTranslate);
    EXPECT_EQ(M().CanTranslate(nullptr, &info.R, nullptr, nullptr), ResultCannotTranslate);
    for (const std::int32_t id : kForeignIds) {
        info.R.Id = id;
        // With data present an unknown id is reported as such, but with no data the call answers
        // Cannot before looking at the id.
        EXPECT_EQ(M().CanTranslate(nullptr, &info.R, &data.R, nullptr), ResultNoSuchTranslator) << id;
        EXPECT_EQ(M().CanTranslate(nullptr, &info.R, nullptr, nullptr), ResultCannotTranslate) << id;
    }
    // The record's fields are changed one at a time and restored after each check, so the SameAs
    // checks at the end compare against the original state.
    info.R.Id = 2;
    data.R.Mime = nullptr;
    EXPECT_EQ(M().CanTranslate(nullptr, &info.R, &data.R, nullptr), ResultCannotTranslate) << "no MimeInfo";
    data.R.Mime = &mime.R;
    mime.R.Type = nullptr;
    EXPECT_EQ(M().CanTranslate(nullptr, &info.R, &data.R, nullptr), ResultCannotTranslate) << "no type";
    mime.R.Type = const_cast<char*>("text");
    mime.R.Subtype = nullptr;
    EXPECT_EQ(M().CanTranslate(nullptr, &info.R, &data.R, nullptr), ResultCannotTranslate) << "no subtype";
    mime.R.Subtype = const_cast<char*>("plain");
    EXPECT_TRUE(info.SameAs(infoBefore));
    EXPECT_TRUE(mime.SameAs(mimeBefore));
    EXPECT_TRUE(data.SameAs(dataBefore));
}

// SetUp initialises the module with the temporary directory as its configuration and gives back
// what Init handed over. Each test then starts with translator 8, an input file of "text  \r\n"
// and an output name that does not exist yet.
class HostileTranslateTest : public HostileRecordsTest {
protected:
    std::string in = dir.File("in.txt");
    std::string out = dir.File("out.txt");
    Guarded<TranslatorInfo> info;
    Guarded<DataFile> input;
    Guarded<DataFile> output;
    Guarded<ResultStatus> status;

    void SetUp() override {
        HostileRecordsTest::SetUp();
        const std::string configDir = dir.Path().string();
        MailConfig config = host::ConfigRecord(configDir.c_str());
        PluginInfo plugin{};
        ASSERT_EQ(M().PluginInit(nullptr, nullptr, &config, &plugin), ResultOk);
        host::FreeHandedOver(M(), plugin);
        WriteBytes(in, "text  \r\n");
        info.R.Id = 8;
        input.R.FileName = in.c_str();
        output.R.FileName = out.c_str();
    }

    // The two host arguments are pattern pointers, so a translation must not depend on them.
    std::int32_t Translate(TranslatorInfo* i, DataFile* from, DataFile* to, ResultStatus* s) {
        return M().TranslateFile(PatternPointer<void>(), i, from, PatternPointer<void>(), to, s);
    }
};

TEST_F(HostileTranslateTest, SuccessWritesOnlyTheMimeField) {
    const auto inputBefore = input;
    const auto statusBefore = status;
    ASSERT_EQ(Translate(&info.R, &input.R, &output.R, &status.R), ResultOk);
    EXPECT_TRUE(input.SameAs(inputBefore));
    EXPECT_TRUE(status.SameAs(statusBefore)) << "the status is written only on a reported failure";
    EXPECT_TRUE(output.GuardsIntact());
    // The host's fields of the output record keep the pattern, and its FileName pointer is the
    // very one the test set.
    EXPECT_EQ(output.R.HostField0, kPattern);
    EXPECT_EQ(output.R.Flags, kPattern);
    EXPECT_EQ(output.R.HostField12, kPattern);
    EXPECT_EQ(output.R.FileName, out.c_str());
    ASSERT_NE(output.R.Mime, nullptr);
    EXPECT_STREQ(output.R.Mime->Type, "text");
    FreeMime(output.R.Mime);
    // Translator 8 drops the two trailing spaces and ends both the line and the empty last line
    // with CR LF.
    EXPECT_EQ(ReadBytes(out), "text\r\n\r\n");
}

TEST_F(HostileTranslateTest, NullRecordsAndNamesFailWithNothingWritten) {
    // A copy of the input record with no file name, used for both the input side and the output
    // side.
    DataFile noName = input.R;
    noName.FileName = nullptr;
    struct Case {
        const char* why;
        TranslatorInfo* info;
        DataFile *from, *to;
    };
    const Case cases[] = {
        {"no TranslatorInfo", nullptr, &input.R, &output.R},
        {"no input record", &info.R, nullptr, &output.R},
        {"no output record", &info.R, &input.R, nullptr},
        {"no input name", &info.R, &noName, &output.R},
        {"no output name", &info.R, &input.R, &noName},
        {"nothing at all", nullptr, nullptr, nullptr},
    };
    const auto outputBefore = output;
    const auto statusBefore = status;
    for (const Case& c : cases) {
        // Each case is run with and without a status record; both runs fail plainly and neither
        // writes a report.
        EXPECT_EQ(Translate(c.info, c.from, c.to, &status.R), ResultFailed) << c.why;
        EXPECT_EQ(Translate(c.info, c.from, c.to, nullptr), ResultFailed) << c.why;
        EXPECT_TRUE(output.SameAs(outputBefore)) << c.why;
        EXPECT_TRUE(status.SameAs(statusBefore)) << c.why;
        EXPECT_FALSE(Exists(out)) << c.why;
    }
    // A failed call leaves the input file's bytes as they were.
    EXPECT_EQ(ReadBytes(in), "text  \r\n");
}

TEST_F(HostileTranslateTest, ForeignIdsFailAfterReadingAndWriteNothing) {
    const auto outputBefore = output;
    const auto statusBefore = status;
    for (const std::int32_t id : kForeignIds) {
        info.R.Id = id;
        // The input exists and is read, yet an unknown id fails plainly: no file, no MIME record,
        // no report.
        EXPECT_EQ(Translate(&info.R, &input.R, &output.R, &status.R), ResultFailed) << id;
        EXPECT_TRUE(output.SameAs(outputBefore)) << id << ": the Mime field keeps the host's value";
        EXPECT_TRUE(status.SameAs(statusBefore)) << id;
        EXPECT_FALSE(Exists(out)) << id;
    }
    EXPECT_TRUE(info.GuardsIntact());
}

TEST_F(HostileTranslateTest, AReportedFailureWritesOnlyTheStatusFields) {
    const std::string missing = dir.File("no such directory/in.txt");
    input.R.FileName = missing.c_str();
    const auto outputBefore = output;
    // An unreadable input path is the failure that gets reported, and only ErrorText and ErrorCode
    // are written to the status record.
    ASSERT_EQ(Translate(&info.R, &input.R, &output.R, &status.R), ResultFileError);
    EXPECT_TRUE(status.GuardsIntact());
    EXPECT_EQ(status.R.HostField0, kPattern);
    EXPECT_EQ(status.R.HostField4, kPattern);
    ASSERT_NE(status.R.ErrorText, nullptr);
    EXPECT_STREQ(status.R.ErrorText, "File I/O Error");
    EXPECT_EQ(status.R.ErrorCode, 410);
    M().Free(status.R.ErrorText);
    EXPECT_TRUE(output.SameAs(outputBefore));
    // With no status record the same file error is returned, but there is nowhere to write it.
    EXPECT_EQ(Translate(&info.R, &input.R, &output.R, nullptr), ResultFileError) << "no status to report in";
}

}  // namespace
}  // namespace tidewick
