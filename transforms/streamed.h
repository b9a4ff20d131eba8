// The transforms once more, each streaming its result into a TextSink
// instead of returning it: StreamX(text, ..., out) puts into out exactly the
// bytes that X(text, ...) returns, in order, without building the result, a
// copy of the text or a list of its lines. Memory beyond the text and the
// sink's buffer stays within a few line widths (the reflows) or a fixed
// buffer (the code-page conversions). They share every contract, example
// and edge of the functions in align.h, whole_text.h and per_line.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "transforms/align.h"
#include "transforms/codepage.h"
#include "transforms/text_sink.h"

namespace tidewick {

void StreamAlignLeft(std::string_view text, const Margins& m, TextSink& out);
void StreamAlignRight(std::string_view text, std::int32_t left, std::int32_t right, TextSink& out);
void StreamAlignCenter(std::string_view text, std::int32_t left, std::int32_t right, TextSink& out);

void StreamFillParagraph(std::string_view text, TextSink& out);
void StreamTabsToSpaces(std::string_view text, std::int32_t n, TextSink& out);
void StreamSpacesToTabs(std::string_view text, std::int32_t n, TextSink& out);
void StreamAddIndents(std::string_view text, std::int32_t n, TextSink& out);
void StreamRemoveIndents(std::string_view text, std::int32_t n, TextSink& out);
void StreamInsertBullets(std::string_view text, TextSink& out);
// conv sees the text in pieces of a few kilobytes, its CRs removed; its
// function pointers must not be null.
void StreamOemTextToAnsi(std::string_view text, const CodePageConversion& conv, TextSink& out);
void StreamAnsiTextToOem(std::string_view text, const CodePageConversion& conv, TextSink& out);

void StreamTrimTrailingSpaces(std::string_view text, TextSink& out);
void StreamNumberLines(std::string_view text, std::int32_t start, TextSink& out);

}  // namespace tidewick
