// One whole translation, as ems_translate_file runs it, on an arbitrary
// message, a settings file with arbitrary margins and dialogs that answer
// from the input. What the call must do is worked out beforehand from the
// rules themselves (the defaults, the margin check, which translators ask
// for a number) and the reference transforms, not from the driver's own
// parts: the result code, the output file's bytes, nothing written when the
// call does not succeed, and the input never changed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_check.h"
#include "plugin/driver.h"
#include "tests/reference/reference.h"

namespace {

using namespace tidewick;
namespace fs = std::filesystem;

// Runs one call of TranslateFile per input on scratch files and checks it against an outcome
// worked out beforehand. The id, the dialogs' answers, the optional settings margins and the
// message all come from the fuzz bytes. Missing settings keys fall to 0, 78, 0 and no hanging
// indent, and Checked then resets crossed margins. Id 1 takes margins and alignment from the
// options dialog, and ids 6, 7, 11, 12 and 14 take N from the number dialog. A translation that
// goes ahead must write the reference's text with CR LF line ends; one that does not must write
// nothing, and the input file stays unchanged either way.
constexpr std::int64_t kCostlyColumn = 4096;  // see transforms_fuzz.cpp

// Copies the preset answers into whatever dialog the driver shows, so the test knows each reply in
// advance; fields not listed keep what the driver put there.
class AnsweringDialogs : public Dialogs {
public:
    OptionsDialog Options;
    NumberDialog Number;
    void RunOptions(OptionsDialog& dialog) override {
        dialog.ReformatChosen = Options.ReformatChosen;
        dialog.AlignType = Options.AlignType;
        dialog.LeftMargin = Options.LeftMargin;
        dialog.RightMargin = Options.RightMargin;
        dialog.HangingIndent = Options.HangingIndent;
        dialog.HI = Options.HI;
    }
    void RunNumber(NumberDialog& dialog) override {
        dialog.Confirmed = Number.Confirmed;
        dialog.Value = Number.Value;
    }
};

// Reads the whole file in 4096-byte chunks; a file that cannot be opened is a broken property, so
// this is only called where the file must exist.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f != nullptr, "a file that should be there");
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr, "scratch file");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The driver's margin check, as its rule reads.
Margins Checked(Margins m) {
    // Left 10 with Right 10 is not a valid pair, so it gives Left 0, Right 78, Hanging 0; HangOn
    // is kept as it was.
    if (m.Right <= m.Left || m.Right <= m.Hanging) {
        m.Left = 0;
        m.Right = 78;
        m.Hanging = 0;
    }
    return m;
}

// A settings line for key, or none, so that the driver's default applies.
std::string SettingLine(const char* key, const std::optional<std::int32_t>& value) {
    // Ends each line with CR LF, e.g. key "RightMargin" and value -5 give "RightMargin=-5\r\n".
    return value ? std::string(key) + "=" + std::to_string(*value) + "\r\n" : std::string();
}

std::optional<std::int32_t> MaybeMargin(FuzzedDataProvider& data) {
    // One margin in five is left out. The rest are half small, negatives included, and half
    // anywhere in the 32-bit range.
    if (data.ConsumeIntegralInRange<int>(0, 4) == 0) return std::nullopt;
    return data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int32_t>(-5, 90) : data.ConsumeIntegral<std::int32_t>();
}

// Puts a CR before every LF, even one already after a CR.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

const fs::path& ScratchDir() {
    // The process id in the name keeps concurrent fuzzing processes apart; the directory is
    // created once per process.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tidewick-fuzz-translate-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // Half the ids fall in 1..14; the other half may be 0, negative or large, and those must fail.
    const std::int32_t id = data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int32_t>(1, 14)
                                               : data.ConsumeIntegral<std::int32_t>();
    AnsweringDialogs dialogs;
    // The options dialog is confirmed three times in four, and the number dialog below likewise.
    dialogs.Options.ReformatChosen = data.ConsumeIntegralInRange<int>(0, 3) != 0;
    dialogs.Options.AlignType = data.ConsumeIntegralInRange<std::int32_t>(1, 3);
    dialogs.Options.LeftMargin = data.ConsumeIntegralInRange<std::int32_t>(0, 300);  // the dialog's range
    dialogs.Options.RightMargin = data.ConsumeIntegralInRange<std::int32_t>(0, 300);
    dialogs.Options.HangingIndent = data.ConsumeIntegralInRange<std::int32_t>(0, 300);
    dialogs.Options.HI = data.ConsumeBool();
    dialogs.Number.Confirmed = data.ConsumeIntegralInRange<int>(0, 3) != 0;
    dialogs.Number.Value = data.ConsumeIntegralInRange<std::int32_t>(0, 300);
    const std::optional<std::int32_t> left = MaybeMargin(data), right = MaybeMargin(data),
                                      hanging = MaybeMargin(data), hi = MaybeMargin(data);
    const std::string settingsBytes = "[Settings]\r\n" + SettingLine("LeftMargin", left) +
                                      SettingLine("RightMargin", right) + SettingLine("HangingIndent", hanging) +
                                      SettingLine("HI", hi);
    const std::string message = data.ConsumeRemainingBytesAsString();

    const std::string input = (ScratchDir() / "in.txt").string();
    const std::string output = (ScratchDir() / "out.txt").string();
    const std::string settings = (ScratchDir() / "tidewick.ini").string();
    WriteFile(input, message);
    WriteFile(settings, settingsBytes);
    std::error_code ec;
    // Removes any earlier output so that the "nothing written" check sees only this call; the
    // error code absorbs a missing file.
    fs::remove(output, ec);

    // What the driver must do.
    Margins margins = Checked({left.value_or(0), right.value_or(78), hanging.value_or(0), hi.value_or(0) == 1});
    // Any id outside 1..14 becomes 0, the case that must fail.
    std::int32_t operation = id >= 1 && id <= 14 ? id : 0;
    std::int32_t number = 0;
    bool goesAhead = operation != 0;
    if (operation == 1) {
        const OptionsDialog& o = dialogs.Options;
        margins = Checked({o.LeftMargin, o.RightMargin, o.HangingIndent, o.HI == 1});
        // AlignType 1..3 becomes operation 2..4; e.g. AlignType 3 gives operation 4.
        operation = o.AlignType + 1;
        goesAhead = o.ReformatChosen == 1;
    } else if (operation == 6 || operation == 7 || operation == 11 || operation == 12 || operation == 14) {
        number = dialogs.Number.Value;
        goesAhead = dialogs.Number.Confirmed == 1;
    }
    // For operations 2..4 the output grows with the margins, so columns beyond 4096 are skipped.
    if (operation >= 2 && operation <= 4 &&
        (margins.Left > kCostlyColumn || margins.Hanging > kCostlyColumn || margins.Right > kCostlyColumn)) {
        return 0;
    }

    const DriverContext context{settings, &dialogs, &Cp437Cp1252Conversion()};
    DataFile out{};
    // Seeded with 1, 2 and null, so any failure the driver reports shows as a changed field.
    ResultStatus status{1, 2, nullptr, 0};
    const ResultCode result = TranslateFile(id, input.c_str(), output.c_str(), out, &status, context);

    FUZZ_CHECK(ReadFile(input) == message, "the input is never changed");
    FUZZ_CHECK(status.HostField0 == 1 && status.HostField4 == 2 && status.ErrorText == nullptr,
               "no reported failure on a readable input");
    if (!goesAhead) {
        FUZZ_CHECK(result == (operation == 0 ? ResultFailed : ResultCancelled), "failure or cancel as the dialogs said");
        FUZZ_CHECK(!fs::exists(output, ec), "nothing written without a translation");
        FUZZ_CHECK(out.Mime == nullptr, "no MIME record without a translation");
        return 0;
    }
    FUZZ_CHECK(result == ResultOk, "a translation that goes ahead succeeds");
    FUZZ_CHECK(out.Mime != nullptr && std::string(out.Mime->Type) == "text", "the output is labelled text/plain");
    FreeMimeInfo(out.Mime);

    // The reference sees the message only up to its first NUL; with no NUL, find gives npos and
    // substr keeps it all.
    const std::string text = message.substr(0, message.find('\0'));
    FUZZ_CHECK(operation >= static_cast<std::int32_t>(kFirstOperation) &&
                   operation <= static_cast<std::int32_t>(kLastOperation),
               "the operation exists");
    OperationValues values;
    values.Margins = margins;
    values.Number = number;
    values.CodePages = &Cp437Cp1252Conversion();
    const std::string expected = reference::MailOperation(static_cast<Operation>(operation), text, values);
    FUZZ_CHECK(ReadFile(output) == WithCrLf(expected), "the output file holds the transform's text, LF as CR LF");
    return 0;
}
