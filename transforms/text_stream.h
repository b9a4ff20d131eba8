// An operation under the text rules on a text that arrives in pieces, so that
// a text of any size is translated in bounded memory. Each part of the text
// is translated as soon as it is whole for the operation, and only the part
// still open is held:
//  - the line-by-line translators and the code pages, up to the last LF
//    (Number Lines numbers on from one part to the next);
//  - the reflows, up to the last line that separates paragraphs
//    (SeparatesParagraphs, which read as format=flowed also asks for no
//    soft break), with what the reflow carries past it
//    (ReflowCarry); from a signature line ("-- " or "--") on, up to the
//    last LF, its lines passing as they are.
// So memory holds a piece, plus the longest line, or for the reflows the
// longest paragraph. The result's line ends follow the first line end of
// the text, decided on the first part that holds one. The result equals
// RunOperation's on the whole text, byte for byte, wherever the pieces are
// cut, a CR LF cut in two included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "interface/operation.h"
#include "transforms/operations.h"
#include "transforms/text_sink.h"
#include "transforms/text_rules.h"

namespace tidewick {

// What OpenTextRulesStream (operations.h) opens.
class TextRulesStream final : public OperationStream {
public:
    // As OpenTextRulesStream takes them.
    TextRulesStream(Operation operation, const OperationValues& values, TextSink& out, bool checkUtf8 = false);
    TextRulesStream(const TextRulesStream&) = delete;
    TextRulesStream& operator=(const TextRulesStream&) = delete;

    char* Room(std::size_t n) override;
    void Grow(std::size_t n) override;
    void Finish() override;
    // After Finish, of the whole text.
    bool NotValidUtf8() const override { return notValidUtf8_; }

private:
    // Translates the held text from start_ up to end.
    void Translate(std::size_t end);
    // Where the held text may be cut for the reflows, scanning the lines
    // not scanned yet; at a signature line, everything before it is
    // translated and the stream passes bytes from there on.
    std::size_t ReflowCut();

    Operation operation_;
    OperationValues values_;
    TextSink& out_;
    bool checkUtf8_;
    bool reflow_;
    bool notValidUtf8_ = false;
    bool inSignature_ = false;
    std::int64_t nextNumber_;  // Number Lines: the number of the next line
    ReflowCarry carry_;        // the reflows: what crosses from one part to the next

    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t start_ = 0;    // the held text before it is translated
    std::size_t scanned_ = 0;  // the reflows: where the first line not yet scanned starts
    std::size_t size_ = 0;
};

}  // namespace tidewick
