#include "plugin/driver.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "interface/catalogue.h"
#include "interface/settings_keys.h"
#include "plugin/input_file.h"
#include "interface/extension.h"
#include "settings/profile.h"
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

Margins StoredMargins(const std::string& settingsPath) {
    Margins m{};
    m.Left = ReadIntSetting(kSettingsSection, kLeftMarginKey, 0, settingsPath);
    m.Right = ReadIntSetting(kSettingsSection, kRightMarginKey, kDriverRightMargin, settingsPath);
    m.Hanging = ReadIntSetting(kSettingsSection, kHangingIndentKey, 0, settingsPath);
    m.HangOn = ReadIntSetting(kSettingsSection, kHangingOnKey, 0, settingsPath) == 1;
    return m;
}

Margins WithGiven(Margins stored, const GivenMargins& given) {
    if (given.Left) stored.Left = *given.Left;
    if (given.Right) stored.Right = *given.Right;
    if (given.HangOn) stored.HangOn = *given.HangOn;
    if (given.Hanging) stored.Hanging = *given.Hanging;
    return stored;
}

std::string RefusedGivenMargin(const GivenMargins& given) {
    struct Value {
        const char* Key;
        const std::optional<std::int32_t>& Given;
    };
    const Value values[] = {{kLeftMarginKey, given.Left}, {kRightMarginKey, given.Right},
                            {kHangingIndentKey, given.Hanging}};
    for (const Value& v : values) {
        if (!v.Given || (*v.Given >= kFieldMin && *v.Given <= kFieldMax)) continue;
        return std::string(v.Key) + " " + std::to_string(*v.Given) + " given for this run is not an integer between " +
               std::to_string(kFieldMin) + " and " + std::to_string(kFieldMax) + "; nothing translated";
    }
    return "";
}

Margins LoadFormatting(const std::string& settingsPath) { return CheckMargins(StoredMargins(settingsPath)); }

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

InputStatus ReadInputText(TextSource& source, InputText& text, std::size_t limit, bool& ended, InputFacts& facts) {
    ended = false;
    try {
        // A regular file is read with one allocation of its size (or of the
        // limit); anything else, and a file that grew meanwhile, grows as
        // it comes.
        const std::int64_t left = source.RegularSize();
        if (left > 0 && text.Size() < limit) {
            if (static_cast<std::uint64_t>(left) > static_cast<std::uint64_t>(PTRDIFF_MAX))
                throw std::length_error("input file");
            text.Room(std::min(static_cast<std::size_t>(left), limit - text.Size()));
        }
        // Pieces that stay in the cache while they are searched: the buffer
        // is never zeroed or scanned in a pass of its own. Bytes after a NUL
        // take no part, so reading stops at one: an endless device of NULs
        // ends at once.
        constexpr std::size_t kPiece = std::size_t{1} << 20;
        while (text.Size() < limit) {
            const std::size_t want = std::min(kPiece, limit - text.Size());
            char* at = nullptr;
            std::size_t got = 0;
            if (text.Spare() == 0) {
                // A full buffer, as a file read to its size leaves it: a
                // small read finds the end without moving the text to a
                // buffer twice its size.
                char probe[4096];
                got = source.Read(probe, std::min(sizeof probe, want));
                if (got > 0) at = static_cast<char*>(std::memcpy(text.Room(got), probe, got));
            } else {
                const std::size_t room = std::min(want, text.Spare());
                at = text.Room(room);
                got = source.Read(at, room);
            }
            if (got == 0) {
                if (source.Error() != 0) {
                    text.Clear();
                    return InputStatus::ReadFailed;
                }
                ended = true;
                break;
            }
            const void* nul = std::memchr(at, '\0', got);
            const std::size_t kept = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - at) : got;
            if (!facts.HeldCr) facts.HeldCr = std::memchr(at, '\r', kept) != nullptr;
            text.Grow(kept);
            if (nul != nullptr) {
                facts.FirstNul = static_cast<std::int64_t>(text.Size());
                ended = true;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        text.Clear();
        return InputStatus::OutOfMemory;
    } catch (const std::length_error&) {
        text.Clear();
        return InputStatus::OutOfMemory;
    }
    return InputStatus::Ok;
}

namespace {

// An open file as a source: the file entry's input.
class FileSource : public TextSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    ~FileSource() override { std::fclose(file_); }
    std::size_t Read(char* to, std::size_t n) override {
        const std::size_t got = std::fread(to, 1, n, file_);
        if (got == 0 && std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
        return got;
    }
    int Error() const override { return error_; }
    std::int64_t RegularSize() const override {
        const std::int64_t size = RegularFileSize(file_);
        const long at = std::ftell(file_);
        return size >= 0 && at >= 0 && at <= size ? size - at : -1;
    }

private:
    std::FILE* file_;
    int error_ = 0;
};

// A named file as a target: created or emptied when opened, removed when
// given up.
class FileTarget : public ResultTarget {
public:
    explicit FileTarget(const char* name) : name_(name) {}
    ~FileTarget() override {
        if (file_ != nullptr) std::fclose(file_);
    }
    bool Open() override {
        errno = 0;
        file_ = std::fopen(name_, "wb");
        if (file_ == nullptr) {
            error_ = errno != 0 ? errno : EIO;
            return false;
        }
        std::setvbuf(file_, nullptr, _IONBF, 0);  // the sink is the buffer
        return true;
    }
    bool Write(std::string_view bytes) override {
        if (error_ == 0 && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            error_ = errno != 0 ? errno : EIO;
        return error_ == 0;
    }
    bool Finish() override {
        if (std::fflush(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
        if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
        file_ = nullptr;
        return error_ == 0;
    }
    void Abandon() override {
        if (file_ == nullptr) return;
        std::fclose(file_);
        file_ = nullptr;
        std::remove(name_);
    }
    int Error() const override { return error_; }

private:
    const char* name_;
    std::FILE* file_ = nullptr;
    int error_ = 0;
};

}  // namespace

InputStatus ReadInputText(const char* fileName, InputText& text, InputFacts* facts) {
    text.Clear();
    if (facts != nullptr) *facts = InputFacts{};
    std::FILE* file = OpenOrCreateForReading(fileName);
    if (file == nullptr) return InputStatus::OpenFailed;
    FileSource source(file);
    InputFacts learned;
    bool ended = false;
    const InputStatus status = ReadInputText(source, text, SIZE_MAX, ended, learned);
    if (facts != nullptr && status == InputStatus::Ok) *facts = learned;
    return status;
}

std::optional<NumberPromptMode> PromptModeFor(Operation operation) {
    // An operation is the id of the translator that runs it alone.
    const TranslatorRow* row = FindTranslator(static_cast<std::int32_t>(operation));
    if (row == nullptr || row->Dialog != TranslatorDialog::Number) return std::nullopt;
    return row->Prompt;
}

namespace {

// The output step's buffer: each time it fills, its bytes go to the target
// in one write, LF already CR LF where the sink writes CR LF.
constexpr std::size_t kOutputBufferSize = 64 * 1024;

class TargetSink : public TextSink {
public:
    TargetSink(ResultTarget& target, bool lfAsCrLf) : TextSink(kOutputBufferSize, lfAsCrLf), target_(target) {}
    bool Failed() const { return failed_; }

protected:
    void Drain(std::string_view bytes) override {
        if (!failed_ && !target_.Write(bytes)) failed_ = true;
    }

private:
    ResultTarget& target_;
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

// text with each LF made CR LF: an LF text as the mail program's rules read it.
void LfToCrLf(InputText& text) {
    const std::string_view lf = text.View();
    InputText crLf;
    const auto count = static_cast<std::size_t>(std::count(lf.begin(), lf.end(), '\n'));
    char* to = crLf.Room(lf.size() + count);
    for (const char c : lf) {
        if (c == '\n') *to++ = '\r';
        *to++ = c;
    }
    crLf.Grow(lf.size() + count);
    text = std::move(crLf);
}

// How a translation failed to read its input or write its result, in the
// status and the report; the result code to return.
ResultCode ReadFailure(InputStatus read, ResultStatus* status) {
    if (read == InputStatus::OutOfMemory) {
        ReportFailure(status, kOutOfMemoryText, kOutOfMemoryCode);
        return ResultFailed;
    }
    ReportFailure(status, kFileIoErrorText, kFileIoErrorCode);
    return ResultFileError;
}

// Closes output once the whole result is in it: success only when every
// byte reached it, else "File I/O Error" with the system's reason reported.
ResultCode FinishResult(const TargetSink& sink, ResultTarget& output, ResultStatus* status,
                        TranslationReport& report) {
    const bool finished = output.Finish();
    if (sink.Failed() || !finished) {
        report.OutputError = output.Error();
        ReportFailure(status, kFileIoErrorText, kFileIoErrorCode);
        return ResultFailed;
    }
    return ResultOk;
}

// The result of operation under rules on the whole of text, into output.
ResultCode WriteWholeResult(TextRules rules, bool lfAsCrLf, Operation operation, std::string_view text,
                            const OperationValues& values, ResultTarget& output, ResultStatus* status,
                            TranslationReport& report) {
    TargetSink sink(output, lfAsCrLf);  // allocated before the target is touched
    if (!output.Open()) {
        report.OutputError = output.Error();
        return ResultFailed;
    }
    try {
        RunOperation(rules, operation, text, values, sink);
        sink.Flush();
    } catch (...) {
        // Memory ran out mid-way: no partial result stays behind.
        output.Abandon();
        throw;
    }
    return FinishResult(sink, output, status, report);
}

// The text rules' result of operation on text (the first piece) and the rest
// of input, streamed into output: a piece is read, translated as far as it
// is whole and written before the next is read, so a failed write ends the
// reading too.
ResultCode StreamTextRulesResult(Operation operation, InputText& text, bool ended, TextSource& input,
                            const OperationValues& values, ResultTarget& output, ResultStatus* status,
                            const DriverContext& context, TranslationReport& report) {
    TargetSink sink(output, false);
    const bool checkUtf8 = values.Encoding == TextEncoding::Utf8 && operation != Operation::OemTextToAnsi;
    const std::unique_ptr<OperationStream> stream = OpenTextRulesStream(operation, values, sink, checkUtf8);
    if (!output.Open()) {
        report.OutputError = output.Error();
        return ResultFailed;
    }
    const auto fail = [&](ResultCode code) {
        output.Abandon();
        return code;
    };
    try {
        std::int64_t offset = static_cast<std::int64_t>(text.Size());
        stream->Put(text.View());
        text.Clear();
        while (!ended && !sink.Failed()) {
            char* at = stream->Room(kStreamPieceSize);
            const std::size_t got = input.Read(at, kStreamPieceSize);
            if (got == 0) {
                if (input.Error() != 0) {
                    report.InputError = input.Error();
                    ReportFailure(status, kFileIoErrorText, kFileIoErrorCode);
                    return fail(ResultFileError);
                }
                break;
            }
            const void* nul = std::memchr(at, '\0', got);
            const std::size_t kept = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - at) : got;
            if (!report.Facts.HeldCr) report.Facts.HeldCr = std::memchr(at, '\r', kept) != nullptr;
            if (nul != nullptr) {
                report.Facts.FirstNul = offset + static_cast<std::int64_t>(kept);
                if (context.NulIsNotText) return fail(kResultNotText);
                ended = true;
            }
            offset += static_cast<std::int64_t>(kept);
            stream->Grow(kept);
        }
        if (!sink.Failed()) {
            stream->Finish();
            sink.Flush();
        }
    } catch (...) {
        output.Abandon();
        throw;
    }
    report.NotValidUtf8 = stream->NotValidUtf8();
    return FinishResult(sink, output, status, report);
}

// "; the module uses ..." for margins that do not agree.
std::string MarginsWarning(std::int32_t left, std::int32_t right, std::int32_t hanging) {
    if (MarginsAgree(left, right, hanging)) return "";
    const bool belowLeft = right <= left;
    return "RightMargin " + std::to_string(right) + " is not greater than " +
           (belowLeft ? "LeftMargin " + std::to_string(left) : "HangingIndent " + std::to_string(hanging)) +
           "; the module uses LeftMargin 0, RightMargin " + std::to_string(kDriverRightMargin) +
           " and HangingIndent 0 for this run";
}

}  // namespace

std::string MarginsResetNote(const Margins& m) { return MarginsWarning(m.Left, m.Right, m.Hanging); }

std::string SettingsNotes(std::int32_t translatorId, const std::string& path, const GivenMargins& given) {
    const TranslatorRow* row = FindTranslator(translatorId);
    const bool readsSettings =
        row != nullptr && (row->Dialog != TranslatorDialog::None || ReadsStoredMargins(translatorId));
    if (!readsSettings) return "";
    if (const std::string reason = ProfileUnreadReason(path); !reason.empty())
        return path + ": not read (" + reason + "); the module takes the default of every setting\n";
    std::vector<const char*> keys;
    if (ReadsStoredMargins(translatorId)) keys = {kLeftMarginKey, kRightMarginKey, kHangingIndentKey, kHangingOnKey};
    if (translatorId == kReformatParagraph)
        keys = {kAlignTypeKey, kHangingOnKey, kRightMarginKey, kLeftMarginKey, kHangingIndentKey};
    // No stored value holds a line break, so this default marks a missing key.
    constexpr char kMissing[] = "\n";
    std::string notes;
    const auto stands = [&](const char* key) {
        const std::string_view k = key;
        return (k == kLeftMarginKey && given.Left) || (k == kRightMarginKey && given.Right) ||
               (k == kHangingOnKey && given.HangOn) || (k == kHangingIndentKey && given.Hanging);
    };
    for (const char* key : keys) {
        if (stands(key)) continue;
        const std::string text = ReadProfileValue(kSettingsSection, key, kMissing, path);
        if (text == kMissing || SettingReadsAsInteger(text)) continue;
        notes += path + ": " + key + "=" + text + " does not read as an integer; the module takes " +
                 std::to_string(SettingTextToInt(text)) + "\n";
    }
    return notes;
}

void ReportFailure(ResultStatus* status, const char* text, std::int32_t code) {
    if (status == nullptr) return;
    status->ErrorText = HeapCopy(text);
    status->ErrorCode = code;
}

ResultCode Translate(std::int32_t translatorId, TextSource& input, ResultTarget& output, DataFile* outputRecord,
                     ResultStatus* status, const DriverContext& context, TranslationReport* reportTo) {
    TranslationReport ignored;
    TranslationReport& report = reportTo != nullptr ? *reportTo : ignored;
    report = TranslationReport{};
    report.RulesApplied = context.Rules;
    if (ReadsStoredMargins(translatorId)) {
        if (const std::string refused = RefusedGivenMargin(context.RunMargins); !refused.empty()) {
            report.Notes = refused + "\n";
            return ResultFailed;
        }
    }

    // The mail program's rules read the whole text before anything else;
    // the text rules read a first piece, enough to choose the rules by.
    const bool textRules = context.Rules == TextRules::Text;
    InputText text;
    bool ended = false;
    const InputStatus read =
        ReadInputText(input, text, textRules ? kFirstPieceSize : SIZE_MAX, ended, report.Facts);
    if (read != InputStatus::Ok) {
        report.InputError = input.Error();
        return ReadFailure(read, status);
    }
    if (report.Facts.FirstNul >= 0 && context.NulIsNotText) return kResultNotText;

    std::optional<Operation> operation = OwnOperation(translatorId);
    // Only a caller that asks for a report hears of the settings.
    const bool noted = reportTo != nullptr;
    const GivenMargins given = ReadsStoredMargins(translatorId) ? context.RunMargins : GivenMargins{};
    if (noted) report.Notes = SettingsNotes(translatorId, context.SettingsPath, given);
    const Margins taken = WithGiven(StoredMargins(context.SettingsPath), given);
    if (noted && ReadsStoredMargins(translatorId)) {
        if (const std::string reset = MarginsResetNote(taken); !reset.empty())
            report.Notes += (given.Any() ? std::string("the margins for this run") : context.SettingsPath) + ": " +
                            reset + "\n";
    }
    Margins margins = CheckMargins(taken);

    if (translatorId == kReformatParagraph) {
        if (context.Ui == nullptr) return ResultFailed;
        OptionsDialog dialog;
        dialog.SettingsPath = context.SettingsPath;
        dialog.OnTheFly = 1;
        // Flowed text keeps to the translators' 78 columns unless told otherwise.
        if (context.Flowed && context.Rules == TextRules::Text) dialog.RightMarginDefault = kDriverRightMargin;
        context.Ui->RunOptions(dialog);
        if (dialog.ReformatChosen == 0) return ResultCancelled;
        const Margins chosen{dialog.LeftMargin, dialog.RightMargin, dialog.HangingIndent, dialog.HI == 1};
        report.DialogAlign = AlignTypeOf(dialog.AlignType);
        report.DialogMargins = chosen;
        if (const std::string reset = MarginsResetNote(chosen); noted && !reset.empty())
            report.Notes += "the options dialog: " + reset + "\n";
        margins = CheckMargins(chosen);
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
    if (rules == TextRules::Text && context.MailRulesForCr && report.Facts.HeldCr) {
        rules = TextRules::Mail;
        encoding = TextEncoding::Bytes;
    }
    report.RulesApplied = rules;
    OperationValues values{margins, number, context.CodePages, encoding, std::nullopt};
    values.Flowed = context.Flowed && rules == TextRules::Text;
    if (values.Flowed && !ReadsFlowed(*operation, values)) {
        if (noted) report.Notes += "format=flowed applies to left alignment only; the text is aligned without it\n";
        values.Flowed = false;
    }
    ResultCode result = ResultOk;
    if (rules == TextRules::Text) {
        result = StreamTextRulesResult(*operation, text, ended, input, values, output, status, context, report);
    } else {
        if (!ended) {
            const InputStatus rest = ReadInputText(input, text, SIZE_MAX, ended, report.Facts);
            if (rest != InputStatus::Ok) {
                report.InputError = input.Error();
                return ReadFailure(rest, status);
            }
            if (report.Facts.FirstNul >= 0 && context.NulIsNotText) return kResultNotText;
        }
        const bool lfText = context.LfTextAsCrLf && !report.Facts.HeldCr;
        if (lfText) LfToCrLf(text);
        result = WriteWholeResult(rules, !lfText || context.KeepCrLf, *operation, text.View(), values, output, status,
                                  report);
    }
    if (result != ResultOk) return result;
    if (outputRecord != nullptr) outputRecord->Mime = MakeMimeInfo(kTextMimeType, kTextMimeSubtype, kTextMimeVersion);
    return ResultOk;
}

ResultCode TranslateFile(std::int32_t translatorId, const char* inputName, const char* outputName,
                         DataFile& output, ResultStatus* status, const DriverContext& context,
                         TranslationReport* report) {
    std::FILE* file = OpenOrCreateForReading(inputName);
    if (file == nullptr) {
        if (report != nullptr) *report = TranslationReport{};
        ReportFailure(status, kFileIoErrorText, kFileIoErrorCode);
        return ResultFileError;
    }
    FileSource source(file);
    FileTarget target(outputName);
    return Translate(translatorId, source, target, &output, status, context, report);
}

}  // namespace tidewick
