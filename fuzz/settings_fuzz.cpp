// The settings on arbitrary file bytes: the number conversion against a
// plain reference, the INI reader on every key, and a write of one key whose
// value must read back while every other key reads as before; in memory and
// through a real file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "fuzz/fuzz_check.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace {

using namespace tidewick;

constexpr const char* kKeys[] = {"LeftMargin",     "RightMargin",       "HangingIndent",
                                 "HI",             "AlignType",         "AddIndentsLast",
                                 "RemoveIndentsLast", "NumberLinesLast", "Spaces1Tab"};
constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];

// C's atoi as the settings describe it, the slow way: 64-bit accumulation
// reduced modulo 2^32 at every digit.
std::int32_t ReferenceToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = (value * 10 + (text[i] - '0')) % 4294967296u;
    if (negative) value = (4294967296u - value) % 4294967296u;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

const std::string& ScratchFile() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("tidewick-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return (dir / "tidewick.ini").string();
    }();
    return path;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr, "scratch file");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int written = data.ConsumeIntegralInRange<int>(0, kKeyCount - 1);
    const std::int32_t value = data.ConsumeIntegral<std::int32_t>();
    const std::string file = data.ConsumeRemainingBytesAsString();

    FUZZ_CHECK(SettingTextToInt(file) == ReferenceToInt(file), "conversion as atoi with wrap-around");

    // In memory: the write reads back, and nothing else moves.
    std::string before[kKeyCount];
    for (int k = 0; k < kKeyCount; ++k) before[k] = IniGetString(file, "Settings", kKeys[k], "?");
    // The profile functions' own rewrite of a file moves a key in two odd
    // cases: a section named "[]" (or cut to nothing at a NUL) after another
    // loses its header and its keys join the section before it, and a name
    // or value cut at a NUL loses the blanks before the NUL. The INI code
    // mirrors that byte for byte, so a key counts as untouched by a write
    // where a rewrite that changes nothing of ours keeps it, and a written
    // value must read back where such a rewrite keeps that key's reading.
    // A name cut at a NUL after a blank can also hide a key without "=",
    // which reads as missing either way, so such files are exempt whole.
    bool blankBeforeNul = false;
    for (std::size_t i = 1; i < file.size(); ++i) {
        const char c = file[i - 1];
        if (file[i] == '\0' && (c == ' ' || c == '\x1A' || (c >= '\t' && c <= '\r'))) blankBeforeNul = true;
    }
    const std::string rewrite = IniSetString(file, "Fuzz", "Probe", "1").value_or(file);
    bool kept[kKeyCount];
    for (int k = 0; k < kKeyCount; ++k) {
        kept[k] = !blankBeforeNul && IniGetString(rewrite, "Settings", kKeys[k], "?") == before[k];
    }
    const std::string text = std::to_string(value);
    const std::optional<std::string> changed = IniSetString(file, "Settings", kKeys[written], text);
    const std::string after = changed ? *changed : file;
    for (int k = 0; k < kKeyCount; ++k) {
        const std::string now = IniGetString(after, "Settings", kKeys[k], "?");
        if (k == written) {
            FUZZ_CHECK(now == text || !kept[k], "a written value reads back");
        } else {
            FUZZ_CHECK(now == before[k] || !kept[k], "a write leaves the other keys");
        }
    }

    // Through a file: the same, unless the file is one the writer refuses.
    const std::string& path = ScratchFile();
    WriteFile(path, file);
    const std::int32_t old = ReadIntSetting(kSettingsSection, kKeys[written], 11, path);
    WriteIntSetting(kSettingsSection, kKeys[written], value, path);
    const std::int32_t now = ReadIntSetting(kSettingsSection, kKeys[written], 11, path);
    FUZZ_CHECK(now == value || now == old || !kept[written], "a write lands whole or not at all");
    if (file.rfind("\xFF\xFE", 0) != 0 && file.rfind("\xFE\xFF", 0) != 0 && kept[written]) {
        FUZZ_CHECK(now == value, "a file in no UTF-16 takes the write");
    }
    return 0;
}
