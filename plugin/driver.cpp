#include "plugin/driver.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "interface/catalogue.h"
#include "interface/settings_keys.h"
#include "plugin/input_file.h"
#include "settings/settings.h"
#include "transforms/operations.h"

namespace tidewick {

Margins CheckMargins(Margins m) {
    if (!MarginsAgree(m.Left, m.Right, m.Hanging)) {
        m.Left = 0;
        m.Hanging = 0;
        m.Right = kDriverRightMargin;
    }
    return m;
}

Margins LoadFormatting(const std::string& settingsPath) {
    Margins m{};
    m.Left = ReadIntSetting(kSettingsSection, kLeftMarginKey, 0, settingsPath);
    m.Right = ReadIntSetting(kSettingsSection, kRightMarginKey, kDriverRightMargin, settingsPath);
    m.Hanging = ReadIntSetting(kSettingsSection, kHangingIndentKey, 0, settingsPath);
    m = CheckMargins(m);
    m.HangOn = ReadIntSetting(kSettingsSection, kHangingOnKey, 0, settingsPath) == 1;
    return m;
}

char* InputText::Room(std::size_t n) {
    constexpr auto kMost = static_cast<std::size_t>(PTRDIFF_MAX);
    if (n > kMost - size_) throw std::length_error("input text");
    if (n > capacity_ - size_) {
        const std::size_t capacity = std::max(size_ + n, capacity_ < kMost / 2 ? 2 * capacity_ : kMost);
        std::unique_ptr<char[]> data(new char[capacity]);  // left as it comes: no pass over it
        if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }
    return data_.get() + size_;
}

void InputText::Clear() {
    data_.reset();
    size_ = 0;
    capacity_ = 0;
}

InputStatus ReadInputText(const char* fileName, InputText& text, InputFacts* facts) {
    text.Clear();
    if (facts != nullptr) *facts = InputFacts{};
    // Searched for a CR until one is found, while the piece is in the cache.
    bool lookForCr = facts != nullptr;
    const auto notice = [&](const char* piece, std::size_t n) {
        if (lookForCr && std::memchr(piece, '\r', n) != nullptr) lookForCr = false;
    };
    std::FILE* file = OpenOrCreateForReading(fileName);
    if (file == nullptr) return InputStatus::OpenFailed;

    InputStatus status = InputStatus::Ok;
    try {
        // A regular file is read with one allocation of its size; anything
        // else, and a file that grew meanwhile, is read on to its end. Bytes
        // after a NUL take no part, so reading stops at one: an endless
        // device of NULs ends at once.
        bool sawNul = false;
        bool readOn = true;
        const std::int64_t size = RegularFileSize(file);
        if (size > 0) {
            if (static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(PTRDIFF_MAX)) {
                throw std::length_error("input file");
            }
            const auto whole = static_cast<std::size_t>(size);
            text.Room(whole);
            // Straight into the text, in pieces that stay in the cache while
            // they are searched for a NUL: the buffer is never zeroed or
            // scanned in a pass of its own.
            constexpr std::size_t kPiece = std::size_t{1} << 20;
            while (!sawNul && text.Size() < whole) {
                const std::size_t want = std::min(kPiece, whole - text.Size());
                char* at = text.Room(want);
                const std::size_t got = std::fread(at, 1, want, file);
                text.Grow(got);
                notice(at, got);
                sawNul = std::memchr(at, '\0', got) != nullptr;
                if (got < want) break;
            }
            readOn = text.Size() == whole && !sawNul;
        }
        // Read aside, so that the end of a file read whole costs no larger
        // buffer.
        char chunk[16384];
        std::size_t got;
        while (readOn && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            std::memcpy(text.Room(got), chunk, got);
            text.Grow(got);
            notice(chunk, got);
            sawNul = std::memchr(chunk, '\0', got) != nullptr;
            readOn = !sawNul;
        }
        // Searched again only when there is a NUL to find; a CR seen in a
        // piece may stand after it.
        if (sawNul) text.Cut(text.View().find('\0'));
        if (facts != nullptr) {
            facts->HeldCr = sawNul ? text.View().find('\r') != std::string_view::npos : !lookForCr;
            facts->FirstNul = sawNul ? static_cast<std::int64_t>(text.Size()) : -1;
        }
        if (std::ferror(file)) status = InputStatus::ReadFailed;
    } catch (const std::bad_alloc&) {
        status = InputStatus::OutOfMemory;
    } catch (const std::length_error&) {
        status = InputStatus::OutOfMemory;
    }
    std::fclose(file);
    if (status != InputStatus::Ok) {
        text.Clear();
        return status;
    }
    return InputStatus::Ok;
}

std::optional<NumberPromptMode> PromptModeFor(Operation operation) {
    // An operation is the id of the translator that runs it alone.
    const TranslatorRow* row = FindTranslator(static_cast<std::int32_t>(operation));
    if (row == nullptr || row->Dialog != TranslatorDialog::Number) return std::nullopt;
    return row->Prompt;
}

namespace {

// The output step's buffer: each time it fills, its bytes go to the file in
// one write, LF already CR LF.
constexpr std::size_t kOutputBufferSize = 64 * 1024;

class FileSink : public TextSink {
public:
    explicit FileSink(bool lfAsCrLf) : TextSink(kOutputBufferSize, lfAsCrLf) {}
    void Attach(std::FILE* file) { file_ = file; }
    bool Failed() const { return failed_; }

protected:
    void Drain(std::string_view bytes) override {
        if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    }

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// The operation that translator id runs by itself: the one of its id, for
// every translator but Reformat Paragraph; nothing for that one or an
// unknown id.
std::optional<Operation> OwnOperation(std::int32_t translatorId) {
    if (translatorId < static_cast<std::int32_t>(kFirstOperation) ||
        translatorId > static_cast<std::int32_t>(kLastOperation))
        return std::nullopt;
    return static_cast<Operation>(translatorId);
}

// Opens the output and streams the result of operation under rules into it.
OutputStatus WriteOperationResult(const char* fileName, TextRules rules, Operation operation, std::string_view text,
                                  const OperationValues& values) {
    FileSink sink(rules == TextRules::Mail);  // allocated before the file is touched
    std::FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) return OutputStatus::OpenFailed;
    std::setvbuf(file, nullptr, _IONBF, 0);  // the sink is the buffer
    sink.Attach(file);
    try {
        RunOperation(rules, operation, text, values, sink);
        sink.Flush();
    } catch (...) {
        // Memory ran out mid-way: no partial result stays behind.
        std::fclose(file);
        std::remove(fileName);
        throw;
    }
    bool ok = !sink.Failed();
    if (std::fflush(file) != 0) ok = false;
    if (std::fclose(file) != 0) ok = false;
    return ok ? OutputStatus::Ok : OutputStatus::WriteFailed;
}

}  // namespace

void ReportFailure(ResultStatus* status, const char* text, std::int32_t code) {
    if (status == nullptr) return;
    status->ErrorText = HeapCopy(text);
    status->ErrorCode = code;
}

ResultCode TranslateFile(std::int32_t translatorId, const char* inputName, const char* outputName,
                         DataFile& output, ResultStatus* status, const DriverContext& context,
                         TranslationReport* report) {
    InputText input;
    InputFacts facts;
    const InputStatus read = ReadInputText(inputName, input, context.Rules == TextRules::Unix ? &facts : nullptr);
    if (report != nullptr) report->Facts = facts;
    switch (read) {
        case InputStatus::OpenFailed:
        case InputStatus::ReadFailed:
            ReportFailure(status, kFileIoErrorText, kFileIoErrorCode);
            return ResultFileError;
        case InputStatus::OutOfMemory:
            ReportFailure(status, kOutOfMemoryText, kOutOfMemoryCode);
            return ResultFailed;
        case InputStatus::Ok:
            break;
    }

    const std::string_view text = input.View();
    std::optional<Operation> operation = OwnOperation(translatorId);
    Margins margins = LoadFormatting(context.SettingsPath);

    if (translatorId == kReformatParagraph) {
        if (context.Ui == nullptr) return ResultFailed;
        OptionsDialog dialog;
        dialog.SettingsPath = context.SettingsPath;
        dialog.OnTheFly = 1;
        context.Ui->RunOptions(dialog);
        if (dialog.ReformatChosen == 0) return ResultCancelled;
        margins = CheckMargins({dialog.LeftMargin, dialog.RightMargin, dialog.HangingIndent, dialog.HI == 1});
        operation = ReflowFor(AlignTypeOf(dialog.AlignType));
    }
    if (!operation) return ResultFailed;

    std::int32_t number = 0;
    if (const auto mode = PromptModeFor(*operation)) {
        if (context.Ui == nullptr) return ResultFailed;
        NumberDialog dialog;
        dialog.Mode = *mode;
        dialog.SettingsPath = context.SettingsPath;
        context.Ui->RunNumber(dialog);
        if (dialog.Confirmed == 0) return ResultCancelled;
        number = dialog.Value;
    }

    TextRules rules = context.Rules;
    TextEncoding encoding = context.Encoding;
    if (rules == TextRules::Unix && context.MailRulesForCr && facts.HeldCr) {
        rules = TextRules::Mail;
        encoding = TextEncoding::Bytes;
    }
    // OEM to ANSI reads code page 437, not UTF-8: any byte is valid there.
    if (rules == TextRules::Unix && encoding == TextEncoding::Utf8 && report != nullptr)
        report->NotValidUtf8 = *operation != Operation::OemTextToAnsi && !IsValidUtf8(text);
    const OperationValues values{margins, number, context.CodePages, encoding};
    switch (WriteOperationResult(outputName, rules, *operation, text, values)) {
        case OutputStatus::OpenFailed:
            return ResultFailed;
        case OutputStatus::WriteFailed:
            ReportFailure(status, kFileIoErrorText, kFileIoErrorCode);
            return ResultFailed;
        case OutputStatus::Ok:
            break;
    }
    output.Mime = MakeMimeInfo(kTextMimeType, kTextMimeSubtype, kTextMimeVersion);
    return ResultOk;
}

}  // namespace tidewick
