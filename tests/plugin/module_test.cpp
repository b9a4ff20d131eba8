// The real module, loaded the way the host loads it, through its exports.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "host/host_records.h"
#include "host/plugin_module.h"
#include "tests/support/loaded_module.h"
#include "tests/support/test_files.h"

namespace tidewick {
namespace {

using test::Exists;
using test::ReadBytes;
using test::TempDir;
using test::Visible;
using test::WriteBytes;

// The translators as the host lists them: name and icon resource.
struct TranslatorCase {
    // The host's translator number; the table below runs from 1 to 14 with no gaps, which matches
    // the TranslatorCount of 14 that PluginInit reports.
    std::int32_t id;
    const char* name;
    int icon;
};

// TranslatorInfo is asked about each entry in turn, and the name and icon it returns must match
// the entry. Ids 0, -1 and 15 fall outside this table and are expected to be rejected.
const TranslatorCase kTranslators[] = {
    {1, "Reformat Paragraph...", 164}, {2, "Left Align", 146},     {3, "Right Align", 148},
    {4, "Center Align", 143},          {5, "Fill Paragraph", 144}, {6, "Tabs to Spaces", 163},
    {7, "Spaces to Tabs", 162},        {8, "Trim Trailing Spaces", 137},
    {9, "OEM to ANSI", 153},           {10, "ANSI to OEM", 152},   {11, "Add Indents", 156},
    {12, "Remove Indents", 157},       {13, "Insert Bullets", 145}, {14, "Number Lines", 147},
};

// The plugin's own icon is checked at 32 pixels, while translator icons are checked at 16. The
// options icon is only looked up in the module's resources, and only on Windows.
constexpr int kPluginIcon = 158;
constexpr int kOptionsIcon = 170;

#ifdef _WIN32
// An icon as Windows shows it: its size, its colours and its transparency mask.
struct IconPicture {
    // Width and Height stay 0, and both vectors stay empty, when the icon has no readable colour
    // bitmap. ExpectDrawnIcon then fails on the size.
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Colour, Mask;
};

std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap, int width, int height) {
    // The width is cast to size_t before it is multiplied, so a 32 by 32 icon gives 1024 slots and
    // the product is never formed in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks GetDIBits for top-down rows, so row 0 of the vector is the top of the
    // picture. At 32 bits per pixel, each pixel fills exactly one uint32 slot.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // GetDIBits returns the number of rows it copied. Anything short of the full height leaves the
    // tail of the vector at zero and would skew the mask count.
    EXPECT_EQ(rows, height);
    return pixels;
}

IconPicture Picture(HICON icon) {
    IconPicture picture;
    ICONINFO info{};
    // GetIconInfo hands back new bitmaps that belong to the caller, which is why both are deleted
    // below on every path past this point.
    if (!GetIconInfo(icon, &info)) return picture;
    BITMAP colour{};
    if (info.hbmColor != nullptr && GetObject(info.hbmColor, sizeof colour, &colour) == sizeof colour) {
        picture.Width = colour.bmWidth;
        picture.Height = colour.bmHeight;
        picture.Colour = BitmapPixels(info.hbmColor, colour.bmWidth, colour.bmHeight);
        // The mask is read at the colour bitmap's size. In a colour icon, transparent pixels read
        // as white, 0xFFFFFF, and ExpectDrawnIcon counts those pixels.
        picture.Mask = BitmapPixels(info.hbmMask, colour.bmWidth, colour.bmHeight);
    }
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return picture;
}

// Icon resource id of the module as it was drawn, loaded afresh.
IconPicture ResourcePicture(int resource) {
    // GetModuleHandleA only looks up the module that is already loaded. Passing zero for both
    // sizes without LR_DEFAULTSIZE loads the icon at the resource's own size, so the result can be
    // compared pixel for pixel with what a holder carries.
    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(ModuleFileName()), MAKEINTRESOURCEA(resource),
                                               IMAGE_ICON, 0, 0, 0));
    if (icon == nullptr) return {};
    IconPicture picture = Picture(icon);
    DestroyIcon(icon);
    return picture;
}

void ExpectDrawnIcon(const IconPicture& picture, int resource, int size) {
    EXPECT_EQ(picture.Width, size) << "icon " << resource;
    EXPECT_EQ(picture.Height, size) << "icon " << resource;
    // Counts the white mask pixels, which are the transparent ones. For a 32 pixel icon the count
    // must lie between 1 and 1023: some background shows through, and something is drawn.
    const auto transparent = std::count(picture.Mask.begin(), picture.Mask.end(), 0xFFFFFFu);
    EXPECT_GT(transparent, 0) << "icon " << resource << " has a transparent background";
    EXPECT_LT(transparent, size * size) << "icon " << resource << " shows something";
}
#endif

// The holder carries icon resource `resource`, at size x size pixels where
// the platform has icons; elsewhere its handle is the resource number.
void ExpectIcon(const IconHolder* holder, int resource, [[maybe_unused]] int size) {
    ASSERT_NE(holder, nullptr) << "icon " << resource;
#ifdef _WIN32
    // On Windows the holder's Icon is an HICON. It is pictured and then compared with a fresh load
    // of the same resource, so a holder carrying the wrong icon fails even when the size is right.
    ASSERT_NE(holder->Icon, nullptr) << "icon " << resource;
    const IconPicture held = Picture(static_cast<HICON>(holder->Icon));
    ExpectDrawnIcon(held, resource, size);
    const IconPicture drawn = ResourcePicture(resource);
    EXPECT_TRUE(held.Colour == drawn.Colour && held.Mask == drawn.Mask) << "the holder shows icon " << resource;
#else
    // Elsewhere the module stores the resource number itself in the pointer field. For example,
    // icon 158 must read back as the pointer value 158.
    EXPECT_EQ(holder->Icon, reinterpret_cast<void*>(static_cast<std::intptr_t>(resource)));
#endif
}

class ModuleTest : public test::LoadedModuleTest {
protected:
    // Initialises the module with dir as the host's configuration directory.
    void Init(const std::string& dir) {
        // The settings file is later read from this directory, as the test of the latest config
        // directory shows. The handed-over description and icon are freed straight away through
        // the module, because only the directory matters here.
        MailConfig config = host::ConfigRecord(dir.c_str());
        PluginInfo info{};
        ASSERT_EQ(M().PluginInit(nullptr, nullptr, &config, &info), ResultOk);
        host::FreeHandedOver(M(), info);
    }

    // Translator id from the file in to the file outName, the output and
    // status records the caller's, so that a test can see what is written
    // into them.
    std::int32_t Translate(std::int32_t id, const std::string& in, const std::string& outName, DataFile& out,
                           ResultStatus* status) {
        // The records object holds Info and Input for the call. out.FileName points into the
        // caller's string, so outName must outlive the call. The Mime block the module writes into
        // out is the caller's to release with FreeMime.
        host::TranslationRecords records(id, in.c_str(), outName.c_str());
        out.FileName = outName.c_str();
        return M().TranslateFile(nullptr, &records.Info, &records.Input, nullptr, &out, status);
    }
    // Each test gets its own fresh temporary directory, which serves both as the config directory
    // and as the home of the input and output files.
    TempDir dir;
};

TEST_F(ModuleTest, VersionIsAlwaysThree) {
    // The value starts at -7, so a call that returned Ok without writing anything would be caught.
    std::int16_t version = -7;
    EXPECT_EQ(M().PluginVersion(&version), ResultOk);
    EXPECT_EQ(version, 3);
    EXPECT_EQ(M().PluginVersion(nullptr), ResultFailed) << "a null pointer fails instead of crashing";
}

TEST_F(ModuleTest, InitFillsThePluginInfoAndLeavesHostFields) {
    MailConfig config{0, 0, "C:\\config"};
    // The host fields are filled with 11, 12 and 13 in advance. They must come back unchanged,
    // while the module fills in the count, the description, the id and the icon.
    PluginInfo first{11, 0, 12, 13, nullptr, 0, nullptr};
    ASSERT_EQ(M().PluginInit(nullptr, nullptr, &config, &first), ResultOk);
    EXPECT_EQ(first.TranslatorCount, 14);
    ASSERT_NE(first.Description, nullptr);
    EXPECT_STREQ(first.Description, "Reformatting Options (Brisbow)");
    EXPECT_EQ(first.PluginId, 4372);
    ExpectIcon(first.Icon, kPluginIcon, 32);
    EXPECT_EQ(first.HostField0, 11);
    EXPECT_EQ(first.HostField8, 12);
    EXPECT_EQ(first.HostField12, 13);

    PluginInfo second{};
    ASSERT_EQ(M().PluginInit(nullptr, nullptr, &config, &second), ResultOk);
    // Two inits give two distinct description blocks and two distinct icon holders. Every one of
    // the four is freed separately through the module's Free, and Free also accepts null.
    EXPECT_NE(second.Description, first.Description) << "each call hands out new blocks";
    EXPECT_NE(second.Icon, first.Icon);
    for (PluginInfo* info : {&first, &second}) {
        EXPECT_EQ(M().Free(info->Description), ResultOk);
        EXPECT_EQ(M().Free(info->Icon), ResultOk);
    }
    EXPECT_EQ(M().Free(nullptr), ResultOk);
}

TEST_F(ModuleTest, InitWithoutARecordDoesNothingAndWithoutAConfigFails) {
    MailConfig config = host::ConfigRecord("anything");
    // A null plugin info record is not an error. A null config is one, and in that case the info
    // record keeps its zeroes.
    EXPECT_EQ(M().PluginInit(nullptr, nullptr, &config, nullptr), ResultOk);
    PluginInfo info{};
    EXPECT_EQ(M().PluginInit(nullptr, nullptr, nullptr, &info), ResultFailed);
    EXPECT_EQ(info.Description, nullptr) << "nothing written";
    EXPECT_EQ(info.TranslatorCount, 0);
}

TEST_F(ModuleTest, TheLatestConfigDirectoryHoldsTheSettings) {
    TempDir other;
    // The two directories differ in their margins, so the output shows whose settings were used.
    // dir sets only RightMargin=10, while other also moves the left margin to 2.
    WriteBytes(dir.File("tidewick.ini"), "[Settings]\r\nRightMargin=10\r\n");
    WriteBytes(other.File("tidewick.ini"), "[Settings]\r\nLeftMargin=2\r\nRightMargin=12\r\n");
    const std::string in = dir.File("in.txt"), out = dir.File("out.txt");
    WriteBytes(in, "The quick brown fox");

    Init(other.Path().string());
    // Init is called for other first and dir second. Left Align (id 2) must then follow dir's
    // settings.
    Init(dir.Path().string());
    DataFile output{};
    ASSERT_EQ(Translate(2, in, out, output, nullptr), ResultOk);
    FreeMime(output.Mime);
    EXPECT_EQ(Visible(ReadBytes(out)), Visible("The quick \r\nbrown fox\r\n")) << "second directory wins";

    const std::string otherDir = other.Path().string();
    MailConfig config = host::ConfigRecord(otherDir.c_str());
    // An init with a config for other but no info record returns Ok, yet the output is still
    // dir's. A call without a record therefore does not switch the settings directory.
    EXPECT_EQ(M().PluginInit(nullptr, nullptr, &config, nullptr), ResultOk);
    ASSERT_EQ(Translate(2, in, out, output, nullptr), ResultOk);
    FreeMime(output.Mime);
    EXPECT_EQ(Visible(ReadBytes(out)), Visible("The quick \r\nbrown fox\r\n")) << "init without a record keeps it";
}

TEST_F(ModuleTest, TranslatorInfoGivesEachTranslatorItsNameAndIcon) {
    for (const TranslatorCase& c : kTranslators) {
        // HostField0 is preset to 99 to check that the module leaves it alone. Type 16 and Flags 4
        // are expected for every translator alike.
        TranslatorInfo info{99, c.id, 0, 0, nullptr, nullptr};
        ASSERT_EQ(M().TranslatorInfo(nullptr, &info), ResultOk) << c.id;
        EXPECT_EQ(info.HostField0, 99);
        EXPECT_EQ(info.Type, 16);
        EXPECT_EQ(info.Flags, 4);
        ASSERT_NE(info.Description, nullptr);
        EXPECT_STREQ(info.Description, c.name);
        // Translator icons are expected at 16 pixels. Both the description and the icon are handed
        // over and freed through the module.
        ExpectIcon(info.Icon, c.icon, 16);
        M().Free(info.Description);
        M().Free(info.Icon);
    }
}

#ifdef _WIN32
TEST_F(ModuleTest, TheOptionsDialogIconIsInTheModule) {
    ExpectDrawnIcon(ResourcePicture(kOptionsIcon), kOptionsIcon, 32);
}
#endif

TEST_F(ModuleTest, TranslatorInfoRejectsUnknownIdsAndNulls) {
    // The three ids lie just outside the 1 to 14 range and at -1. The record must stay exactly as
    // it was given, while a null record returns Ok.
    for (const std::int32_t id : {0, -1, 15}) {
        TranslatorInfo info{1, id, 2, 3, nullptr, nullptr};
        EXPECT_EQ(M().TranslatorInfo(nullptr, &info), ResultNoSuchTranslator) << id;
        EXPECT_EQ(info.Type, 2) << "record unchanged";
        EXPECT_EQ(info.Flags, 3);
        EXPECT_EQ(info.Description, nullptr);
        EXPECT_EQ(info.Icon, nullptr);
    }
    EXPECT_EQ(M().TranslatorInfo(nullptr, nullptr), ResultOk);
}

struct CanCase {
    const char* why;
    // Only bit 4 of flags decides the answer. Flags 4, 5 (4|1) and 12 (8|4) all include it and
    // expect 10, while 0, 1, 2 and 8 lack it and expect 2.
    std::int32_t id, flags;
    const char *type, *subtype;
    bool withMime, withData;
    std::int32_t result;
};

// The type and subtype are matched exactly and case-sensitively, so "Text", "Plain" and "textx"
// are all refused. The "null data" row with id 15 expects 2 rather than the 3 that an unknown id
// gives, which shows the data is checked before the id.
const CanCase kCanCases[] = {
    {"plain text", 2, 4, "text", "plain", true, true, 10},
    {"flags 5 share the bit", 2, 5, "text", "plain", true, true, 10},
    {"flags 12 share the bit", 14, 12, "text", "plain", true, true, 10},
    {"flags 0", 2, 0, "text", "plain", true, true, 2},
    {"flags 1", 2, 1, "text", "plain", true, true, 2},
    {"flags 2", 2, 2, "text", "plain", true, true, 2},
    {"flags 8", 2, 8, "text", "plain", true, true, 2},
    {"html", 2, 4, "text", "html", true, true, 2},
    {"capital T", 2, 4, "Text", "plain", true, true, 2},
    {"capital P", 2, 4, "text", "Plain", true, true, 2},
    {"type with a tail", 2, 4, "textx", "plain", true, true, 2},
    {"id 15", 15, 4, "text", "plain", true, true, 3},
    {"id 0", 0, 4, "text", "plain", true, true, 3},
    {"null data before the id check", 15, 4, "text", "plain", true, false, 2},
    {"no MimeInfo", 2, 4, nullptr, nullptr, false, true, 2},
    {"no type", 2, 4, nullptr, "plain", true, true, 2},
    {"no subtype", 2, 4, "text", nullptr, true, true, 2},
};

TEST_F(ModuleTest, CanTranslateOnlyPlainText) {
    for (const CanCase& c : kCanCases) {
        TranslatorInfo info{};
        info.Id = c.id;
        MimeInfo mime{};
        // The size is set to 28, the size of the record on the 32-bit host. The type and subtype
        // are cast because MimeInfo holds non-const char pointers.
        mime.Size = 28;
        mime.Type = const_cast<char*>(c.type);
        mime.Subtype = const_cast<char*>(c.subtype);
        DataFile data{};
        data.Flags = c.flags;
        data.Mime = c.withMime ? &mime : nullptr;
        EXPECT_EQ(M().CanTranslate(nullptr, &info, c.withData ? &data : nullptr, nullptr), c.result) << c.why;
    }
    DataFile data{};
    // With a null translator info record, the answer is ResultCannotTranslate.
    EXPECT_EQ(M().CanTranslate(nullptr, nullptr, &data, nullptr), ResultCannotTranslate) << "null info";
}

TEST_F(ModuleTest, LeftAlignFromFileToFile) {
    Init(dir.Path().string());
    const std::string in = dir.File("in.txt"), out = dir.File("out.txt");
    // The string is given its length of 30, so the NUL and everything after it reach the file. The
    // module stops reading at that NUL, and " ignored four" never appears in the output.
    WriteBytes(in, std::string("one two \r\n\r\nthree\0ignored four", 30));
    // The host fields (5, 6, 7) and the status (1, 2, 3) are preset, so the test can see that the
    // module writes only the Mime pointer and leaves a successful status alone.
    DataFile output{5, 6, nullptr, 7, nullptr};
    ResultStatus status{1, 2, nullptr, 3};
    ASSERT_EQ(Translate(2, in, out, output, &status), ResultOk);
    EXPECT_EQ(Visible(ReadBytes(out)), Visible("one two three\r\n")) << "reflowed to 0..78, cut at the NUL";
    ASSERT_NE(output.Mime, nullptr);
    EXPECT_EQ(output.Mime->Size, static_cast<std::int32_t>(sizeof(MimeInfo))) << "28 on the 32-bit host";
    EXPECT_STREQ(output.Mime->Type, "text");
    EXPECT_STREQ(output.Mime->Subtype, "plain");
    EXPECT_STREQ(output.Mime->Version, "1.0");
    EXPECT_EQ(output.Mime->Params, nullptr);
    EXPECT_EQ(output.Mime->Extra, nullptr);
    EXPECT_EQ(output.Mime->ExtraParams, nullptr);
    EXPECT_EQ(output.HostField0, 5);
    EXPECT_EQ(output.Flags, 6);
    EXPECT_EQ(output.HostField12, 7);
    EXPECT_EQ(status.ErrorText, nullptr) << "status untouched on success";
    EXPECT_EQ(status.ErrorCode, 3);
    FreeMime(output.Mime);
}

struct CodePageCase {
    std::int32_t id;
    std::string_view in, file;
};

// The module converts with its platform's pair: code page 437 in, 1252 out
// and back, where e-acute is 0x82 in OEM and 0xE9 in ANSI. Which translator
// runs which transform is the driver test's.
const CodePageCase kCodePageCases[] = {
    {9, "caf\x82\r\n", "caf\xE9\r\n"},
    {10, "caf\xE9\rx\r\n", "caf\x82x\r\n"},
};

TEST_F(ModuleTest, TheCodePageTranslatorsUseThePlatformsConversion) {
    Init(dir.Path().string());
    const std::string in = dir.File("in.txt"), out = dir.File("out.txt");
    for (const CodePageCase& c : kCodePageCases) {
        WriteBytes(in, c.in);
        DataFile output{};
        ASSERT_EQ(Translate(c.id, in, out, output, nullptr), ResultOk) << "translator " << c.id;
        // Every successful translation hands over a Mime block, which is freed at once so that the
        // next case starts clean.
        EXPECT_NE(output.Mime, nullptr);
        FreeMime(output.Mime);
        EXPECT_EQ(Visible(ReadBytes(out)), Visible(c.file)) << "translator " << c.id;
    }
}

// The driver test covers every failure; here, that the one reported reaches
// the host's record as a block the host frees through the module.
TEST_F(ModuleTest, AReportedFailureReachesTheHostsStatus) {
    Init(dir.Path().string());
    const std::string out = dir.File("out.txt");
    DataFile output{};
    ResultStatus status{1, 2, nullptr, 0};
    // The input lies in a directory that does not exist, so opening it fails. The status gets the
    // error text and 410, while its host fields 1 and 2 stay as they were.
    EXPECT_EQ(Translate(2, dir.File("missing/in.txt"), out, output, &status), ResultFileError);
    ASSERT_NE(status.ErrorText, nullptr);
    EXPECT_STREQ(status.ErrorText, "File I/O Error");
    EXPECT_EQ(status.ErrorCode, 410);
    EXPECT_EQ(status.HostField0, 1);
    EXPECT_EQ(status.HostField4, 2);
    // The error text is a block the module handed over, so it goes back through the module's Free.
    EXPECT_EQ(M().Free(status.ErrorText), ResultOk);

    // Without a status record the result is the same, and no Mime block is handed out.
    EXPECT_EQ(Translate(2, dir.File("missing/in.txt"), out, output, nullptr), ResultFileError) << "no status given";
    EXPECT_EQ(output.Mime, nullptr);
}

TEST_F(ModuleTest, NullRecordsFailWithoutACrash) {
    const std::string in = dir.File("in.txt");
    WriteBytes(in, "text");
    TranslatorInfo info{};
    info.Id = 2;
    DataFile input{};
    input.FileName = in.c_str();
    DataFile output{};
    // Each of the info, input and output records is left null in turn. Every such call fails
    // rather than crashing.
    EXPECT_EQ(M().TranslateFile(nullptr, nullptr, &input, nullptr, &output, nullptr), ResultFailed);
    EXPECT_EQ(M().TranslateFile(nullptr, &info, nullptr, nullptr, &output, nullptr), ResultFailed);
    EXPECT_EQ(M().TranslateFile(nullptr, &info, &input, nullptr, nullptr, nullptr), ResultFailed);
    // The output record carries no file name yet, and that alone makes the call fail.
    EXPECT_EQ(M().TranslateFile(nullptr, &info, &input, nullptr, &output, nullptr), ResultFailed) << "no output name";
    DataFile noName{};
    output.FileName = in.c_str();
    // Here the output name is set but the input record has no file name. That also fails.
    EXPECT_EQ(M().TranslateFile(nullptr, &info, &noName, nullptr, &output, nullptr), ResultFailed);
}

#ifndef _WIN32
// The native module's extra entry point: the same call under the text rules,
// LF kept, the settings read as for the mail program's rules.
// options: none (the bytes), or the encoding asked; notValid: what the
// module says of the input.
enum class Options { None, Bytes, Utf8 };

// In notValid, 1 means the module reported invalid UTF-8 in the input and 0 means it did not. The
// value is only checked when options are passed.
struct TextRulesCase {
    const char* why;
    std::int32_t id;
    Options options;
    std::string_view in, file;
    std::int32_t notValid;
};

// RightMargin=14 applies to every row. In "Polish in bytes" each multi-byte sequence counts as
// several columns, so every word goes on its own line. Counted in cells, the first two words fit
// within 14.
const TextRulesCase kTextRulesCases[] = {
    {"paragraphs", 2, Options::None, "The quick brown\nfox jumps.\n\n> a quoted\n> line\n",
     "The quick\nbrown fox\njumps.\n\n> a quoted\n> line\n", 0},
    {"right-aligned", 3, Options::None, "ab\n\ncd", "            ab\n\n            cd", 0},
    {"signature", 5, Options::None, "one\ntwo\n-- \nsig\n", "one two\n-- \nsig\n", 0},
    {"trim", 8, Options::None, "a \t\nb  \n", "a\nb\n", 0},
    {"OEM to ANSI", 9, Options::None, "caf\x82\n", "caf\xE9\n", 0},
    {"bullets", 13, Options::None, "a\nb\n", "\x95   a\n\x95   b\n", 0},
    {"nothing", 13, Options::None, "", "", 0},
    {"Polish in bytes", 2, Options::Bytes, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\n",
     "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\ng\xC4\x99\xC5\x9Bl\xC4\x85\nja\xC5\xBA\xC5\x84\n", 0},
    {"Polish in cells", 2, Options::Utf8, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\n",
     "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85\nja\xC5\xBA\xC5\x84\n", 0},
    {"the UTF-8 bullet", 13, Options::Utf8, "a\n", "\xE2\x80\xA2   a\n", 0},
    {"437 to UTF-8 reads no UTF-8", 9, Options::Utf8, "caf\x82\n", "caf\xC3\xA9\n", 0},
    {"UTF-8 to 437, an invalid byte", 10, Options::Utf8, "caf\xC3\xA9 \xE2\x82\xAC\xFF\n", "caf\x82 ??\n", 1},
    {"invalid UTF-8 passes, and is reported", 8, Options::Utf8, "caf\xE9 \n", "caf\xE9\n", 1},
    {"invalid UTF-8 in bytes is no matter", 8, Options::Bytes, "caf\xE9 \n", "caf\xE9\n", 0},
};

TEST_F(ModuleTest, TheTextEntryPointAppliesTheTextRules) {
    ASSERT_NE(M().TranslateTextFile, nullptr);
    Init(dir.Path().string());
    // The settings file is written after Init, so the module reads it at translation time, not at
    // init.
    WriteBytes(dir.File("tidewick.ini"), "[Settings]\r\nRightMargin=14\r\n");
    const std::string in = dir.File("in.txt"), out = dir.File("out.txt");
    for (const TextRulesCase& c : kTextRulesCases) {
        WriteBytes(in, c.in);
        host::TranslationRecords r(c.id, in.c_str(), out.c_str());
        // The two -1 values and the zeroes are preset so that the fields the call writes back can
        // be seen. Options::None passes no record at all, which means plain bytes.
        TextRulesOptions options{c.options == Options::Utf8 ? ColumnEncoding::Utf8 : ColumnEncoding::Bytes, -1, 0, -1, 0};
        ASSERT_EQ(M().TranslateTextFile(nullptr, &r.Info, &r.Input, nullptr, &r.Output, nullptr,
                                        c.options == Options::None ? nullptr : &options),
                  ResultOk)
            << c.why;
        ASSERT_NE(r.Output.Mime, nullptr);
        EXPECT_STREQ(r.Output.Mime->Subtype, "plain");
        // The handed-over Mime block goes back through the module before the output file is read
        // for the next comparison.
        host::FreeHandedOver(M(), r);
        EXPECT_EQ(Visible(ReadBytes(out)), Visible(c.file)) << c.why;
        if (c.options != Options::None) {
            EXPECT_EQ(options.NotValidUtf8, c.notValid) << c.why;
        }
    }
    DataFile output{};
    output.FileName = out.c_str();
    TextRulesOptions options{ColumnEncoding::Utf8, -1, 0, -1, 0};
    EXPECT_EQ(M().TranslateTextFile(nullptr, nullptr, nullptr, nullptr, &output, nullptr, &options), ResultFailed);
    // A call that fails on its null records still leaves the record reading "nothing found": no
    // invalid UTF-8, no CR, and -1 for the NUL position.
    EXPECT_EQ(options.NotValidUtf8, 0) << "a failed call found nothing";
    EXPECT_EQ(options.HeldCr, 0);
    EXPECT_EQ(options.FirstNul, -1);
}

// Asked to, the text entry point gives a text with CRs what
// ems_translate_file gives it, and says what it read: whether the text held
// a CR, and where a NUL ended it.
struct ChoiceCase {
    const char* why;
    // With a value of 1, a text holding any CR before its first NUL is given the mail-program
    // result. With 0, the text rules always apply.
    std::int32_t mailRulesForCr;
    ColumnEncoding encoding;
    std::string_view in;
    bool mailResult;  // the result is ems_translate_file's, else the text rules'
    std::int32_t heldCr, notValid;
    // This is the byte offset of the first NUL, or -1 if there is none. In "a b\nc\0\r\nd" the NUL
    // is at offset 5, and in "a\r\nb\0c" it is at offset 4.
    std::int64_t firstNul;
};

// The CR check only looks before the NUL, so the CR that follows the NUL in the fifth row leaves
// HeldCr at 0. The mail rules report no invalid UTF-8 even for a byte like 0xE9, while the text
// rules report it.
const ChoiceCase kChoiceCases[] = {
    {"CR LF text, the mail rules", 1, ColumnEncoding::Bytes, "The quick brown\r\nfox jumps.\r\n", true, 1, 0, -1},
    {"CR LF text, the text rules as asked", 0, ColumnEncoding::Bytes, "The quick brown\r\nfox jumps.\r\n", false, 1, 0,
     -1},
    {"LF text, the text rules", 1, ColumnEncoding::Bytes, "The quick brown\nfox jumps.\n", false, 0, 0, -1},
    {"a lone CR is a CR", 1, ColumnEncoding::Bytes, "The quick brown\rfox jumps.\n", true, 1, 0, -1},
    {"a CR after the NUL is no part of the text", 1, ColumnEncoding::Bytes, std::string_view("a b\nc\0\r\nd", 9),
     false, 0, 0, 5},
    {"a NUL after a CR", 1, ColumnEncoding::Bytes, std::string_view("a\r\nb\0c", 6), true, 1, 0, 4},
    {"the mail rules count bytes, and say nothing of UTF-8", 1, ColumnEncoding::Utf8, "caf\xE9 au lait\r\n", true, 1, 0,
     -1},
    {"the text rules in UTF-8", 1, ColumnEncoding::Utf8, "caf\xE9 au lait\n", false, 0, 1, -1},
};

TEST_F(ModuleTest, TheTextEntryPointCanLeaveATextWithCrsToTheMailRules) {
    Init(dir.Path().string());
    // RightMargin=8 is narrow enough that the sample lines wrap. As a result, the mail rules and
    // the text rules give different bytes whenever their line ends differ.
    WriteBytes(dir.File("tidewick.ini"), "[Settings]\r\nRightMargin=8\r\n");
    const std::string in = dir.File("in.txt"), out = dir.File("out.txt"), mail = dir.File("mail.txt");
    for (const ChoiceCase& c : kChoiceCases) {
        WriteBytes(in, c.in);
        DataFile mailOutput{};
        // The mail-program result for the same input and settings is produced first. It is the
        // reference that the text entry point must match or differ from.
        ASSERT_EQ(Translate(2, in, mail, mailOutput, nullptr), ResultOk) << c.why;
        FreeMime(mailOutput.Mime);
        host::TranslationRecords r(2, in.c_str(), out.c_str());
        TextRulesOptions options{c.encoding, -1, c.mailRulesForCr, -1, 0};
        ASSERT_EQ(M().TranslateTextFile(nullptr, &r.Info, &r.Input, nullptr, &r.Output, nullptr, &options), ResultOk)
            << c.why;
        host::FreeHandedOver(M(), r);
        if (c.mailResult) {
            EXPECT_EQ(Visible(ReadBytes(out)), Visible(ReadBytes(mail))) << c.why;
        } else {
            EXPECT_NE(Visible(ReadBytes(out)), Visible(ReadBytes(mail))) << c.why;
            // Under the text rules every line end is as the text's first.
            const std::string result = ReadBytes(out);
            // The check is true when the first LF is preceded by a CR, because a CR LF pair is
            // found one byte before its LF. For "a\r\n" the offsets are 1 < 2, so it is true. For
            // "x\ny\r\n" they are 3 versus 1, so it is false.
            const bool crLfFirst = c.in.find("\r\n") != std::string_view::npos && c.in.find("\r\n") < c.in.find('\n');
            // Each LF in the result must be preceded by a CR exactly when crLfFirst holds. The lf
            // > 0 guard keeps a leading LF from reading before the start of the string.
            for (std::size_t lf = result.find('\n'); lf != std::string::npos; lf = result.find('\n', lf + 1))
                EXPECT_EQ(lf > 0 && result[lf - 1] == '\r', crLfFirst) << c.why << ": " << Visible(result);
        }
        EXPECT_EQ(options.HeldCr, c.heldCr) << c.why;
        EXPECT_EQ(options.FirstNul, c.firstNul) << c.why;
        EXPECT_EQ(options.NotValidUtf8, c.notValid) << c.why;
    }
}

// Natively the dialogs are console forms; an empty list of answers ends at
// once at the close request, so every dialog ends as cancelled. (The Windows
// module's real dialogs are driven by the dialog tests.)
TEST_F(ModuleTest, DialogsLeftWithoutAnAnswerEndCancelled) {
    ASSERT_NE(M().ConsoleAnswer, nullptr);
    // An answer list of zero length ends every console form at its close request, so each dialog
    // ends as cancelled.
    M().ConsoleAnswer(nullptr, 0);
    Init(dir.Path().string());
    const std::string in = dir.File("in.txt"), out = dir.File("out.txt");
    WriteBytes(in, "text");
    // These are the translators that open a dialog first. Cancelling each one writes no output
    // file and hands out no Mime block.
    for (const std::int32_t id : {1, 6, 7, 11, 12, 14}) {
        DataFile output{};
        EXPECT_EQ(Translate(id, in, out, output, nullptr), ResultCancelled) << id;
        EXPECT_FALSE(Exists(out)) << id;
        EXPECT_EQ(output.Mime, nullptr);
    }
    // The options dialog also ends cancelled. The call still returns Ok, but no settings file is
    // written.
    EXPECT_EQ(M().PluginConfig(nullptr, nullptr), ResultOk);
    EXPECT_FALSE(Exists(dir.File("tidewick.ini"))) << "nothing saved";
    M().ConsoleAnswer(nullptr, -1);
}
#else
TEST_F(ModuleTest, TheDllKeepsTheMailProgramsRulesOnly) {
    // On Windows the exported set stops at the eight entry points, so the text entry point
    // resolves to null.
    EXPECT_EQ(M().TranslateTextFile, nullptr) << "no entry point beyond the eight";
}
#endif

}  // namespace
}  // namespace tidewick
