#include "transforms/text_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "transforms/text.h"
#include "transforms/text_rules.h"
#include "transforms/utf8.h"

namespace tidewick {
namespace {

bool IsReflow(Operation operation) {
    switch (operation) {
        case Operation::AlignLeft:
        case Operation::AlignRight:
        case Operation::AlignCenter:
        case Operation::FillParagraph:
            return true;
        case Operation::TabsToSpaces:
        case Operation::SpacesToTabs:
        case Operation::TrimTrailingSpaces:
        case Operation::OemTextToAnsi:
        case Operation::AnsiTextToOem:
        case Operation::AddIndents:
        case Operation::RemoveIndents:
        case Operation::InsertBullets:
        case Operation::NumberLines:
            return false;
    }
    return false;
}

}  // namespace

TextRulesStream::TextRulesStream(Operation operation, const OperationValues& values, TextSink& out, bool checkUtf8)
    : operation_(operation),
      values_(values),
      out_(out),
      checkUtf8_(checkUtf8),
      reflow_(IsReflow(operation)),
      nextNumber_(values.Number) {}

char* TextRulesStream::Room(std::size_t n) {
    if (n <= capacity_ - size_) return data_.get() + size_;
    // What is translated goes first; the open part moves to the front.
    if (start_ > 0) {
        std::memmove(data_.get(), data_.get() + start_, size_ - start_);
        size_ -= start_;
        scanned_ -= start_;
        start_ = 0;
        if (n <= capacity_ - size_) return data_.get() + size_;
    }
    constexpr auto kMost = static_cast<std::size_t>(PTRDIFF_MAX);
    if (n > kMost - size_) throw std::length_error("text stream");
    const std::size_t capacity = std::max(size_ + n, capacity_ < kMost / 2 ? 2 * capacity_ : kMost);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
    return data_.get() + size_;
}

void TextRulesStream::Grow(std::size_t n) {
    const std::size_t from = size_;
    size_ += n;
    if (reflow_ && !inSignature_) {
        Translate(ReflowCut());
        // A signature line found in this piece ends in it: the lines after
        // it are in this piece too.
        if (!inSignature_) return;
    }
    // The last LF is near the end of a piece of lines: searched from there.
    const std::size_t lf = std::string_view(data_.get() + from, n).rfind('\n');
    if (lf != std::string_view::npos) Translate(from + lf + 1);
}

void TextRulesStream::Finish() { Translate(size_); }

std::unique_ptr<OperationStream> OpenTextRulesStream(Operation operation, const OperationValues& values, TextSink& out,
                                                     bool checkUtf8) {
    return std::make_unique<TextRulesStream>(operation, values, out, checkUtf8);
}

std::size_t TextRulesStream::ReflowCut() {
    const char* data = data_.get();
    std::size_t cut = start_;
    while (scanned_ < size_) {
        const void* lf = std::memchr(data + scanned_, '\n', size_ - scanned_);
        if (lf == nullptr) break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        const std::string_view line = StripTrailing(std::string_view(data + scanned_, end - scanned_), '\r');
        if (StartsSignature(line)) {
            // Everything before the signature ends a paragraph there, as the
            // whole text's reflow ends it; the lines from it on pass as they are.
            Translate(scanned_);
            inSignature_ = true;
            return start_;
        }
        scanned_ = end + 1;
        if (SeparatesParagraphs(line, ReadsFlowed(operation_, values_))) cut = scanned_;
    }
    return cut;
}

void TextRulesStream::Translate(std::size_t end) {
    if (end <= start_) return;
    const std::string_view part(data_.get() + start_, end - start_);
    // A part ends after an LF or at the text's end, never inside a character.
    if (checkUtf8_ && !notValidUtf8_) notValidUtf8_ = !IsValidUtf8(part);
    // Parts end after a line end, so the first part that holds one holds
    // the text's first, CR and LF together.
    if (!values_.LineEnd) values_.LineEnd = FirstLineEnd(part);
    if (inSignature_ || reflow_ || operation_ == Operation::NumberLines) {
        // Not through RunOperation, which sets the line end itself.
        out_.SetLineEndForm(values_.LineEnd.value_or(LineEndForm::Lf));
        if (inSignature_) {
            TextPassLines(part, out_);
        } else if (reflow_) {
            TextReflowPart(operation_, part, values_, carry_, out_);
        } else {
            nextNumber_ = TextNumberLines(part, nextNumber_, out_);
        }
    } else {
        RunOperation(TextRules::Text, operation_, part, values_, out_);
    }
    start_ = end;
    scanned_ = std::max(scanned_, start_);
    if (start_ == size_) start_ = scanned_ = size_ = 0;
}

}  // namespace tidewick
