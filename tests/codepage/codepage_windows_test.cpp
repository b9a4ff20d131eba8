// The tables against Windows' own OemToCharA and CharToOemA on every byte
// value, meaningful only where the OEM code page is 437 and the ANSI one
// 1252; and code page 437 to and from UTF-8 against MultiByteToWideChar and
// WideCharToMultiByte for code page 437, on every byte and every character
// below U+10000.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/codepage/byte_report.h"
#include "tests/support/test_files.h"
#include "transforms/codepage.h"

namespace tidewick {
namespace {

using test::AllBytes;
using test::SameBytes;

struct Direction {
    const char* name;
    InPlaceConversion table;
    BOOL(WINAPI* windows)(LPCSTR source, LPSTR target);
};

const Direction kDirections[] = {
    {"OemToCharA", Cp437Cp1252Conversion().OemToAnsi, OemToCharA},
    {"CharToOemA", Cp437Cp1252Conversion().AnsiToOem, CharToOemA},
};

TEST(Cp437Cp1252AgainstWindows, TablesMatchEveryByte) {
    // Under Wine the code pages follow the Unix locale: LC_ALL=en_US.UTF-8.
    ASSERT_TRUE(GetOEMCP() == 437 && GetACP() == 1252)
        << "OEM code page " << GetOEMCP() << ", ANSI code page " << GetACP()
        << ": the tables hold 437 and 1252 only; under Wine run with LC_ALL=en_US.UTF-8";

    for (const Direction& d : kDirections) {
        const std::string input = AllBytes();
        std::string fromTable = input;
        d.table(fromTable);
        std::string fromWindows = input;
        // In place, as the module calls it.
        d.windows(fromWindows.c_str(), fromWindows.data());
        EXPECT_TRUE(SameBytes(input, fromTable, fromWindows))
            << d.name << ": the table (got) differs from Windows (expected) on the bytes above";
    }
}

std::string Stream(void (*convert)(std::string_view, TextSink&), std::string_view text) {
    StringSink out;
    convert(text, out);
    return out.Text();
}

std::string Utf8Of(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

TEST(Cp437Utf8AgainstWindows, EveryByteBecomesWindowsCharacter) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide = 0;
        ASSERT_EQ(MultiByteToWideChar(437, 0, &byte, 1, &wide, 1), 1) << b;
        EXPECT_EQ(test::Visible(Stream(Cp437ToUtf8, std::string(1, byte))), test::Visible(Utf8Of(std::wstring(1, wide))))
            << "byte " << b;
    }
}

TEST(Cp437Utf8AgainstWindows, EveryCharacterBecomesWindowsByteOrBestFit) {
    int wrong = 0;
    for (unsigned cp = 1; cp < 0x10000 && wrong < 10; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const wchar_t wide = static_cast<wchar_t>(cp);
        char bytes[4];
        ASSERT_EQ(WideCharToMultiByte(437, 0, &wide, 1, bytes, sizeof bytes, nullptr, nullptr), 1) << cp;
        const std::string ours = Stream(Utf8ToCp437, Utf8Of(std::wstring(1, wide)));
        if (ours != std::string(1, bytes[0])) {
            ++wrong;
            ADD_FAILURE() << std::hex << "U+" << cp << ": " << test::Visible(ours) << ", Windows gives "
                          << test::Visible(std::string(1, bytes[0]));
        }
    }
}

}  // namespace
}  // namespace tidewick
