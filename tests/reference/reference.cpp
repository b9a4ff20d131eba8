/*
 * Defines the reference's string operations and the mail-rule transforms built from them, each
 * building its result whole from a line list or a chain of ReplaceAll calls. GuardedLineSplit
 * feeds AlignLeft, AlignRightOrCenter and TrimTrailingSpaces, which read only entries 1 to size()
 * - 2. Every whole-text transform first drops every CR. MailOperation picks a transform by
 * Operation, and RunOperation picks MailOperation or TextOperation by TextRules. No state is
 * shared between calls.
 */
#include "tests/reference/reference.h"

#include "tests/reference/text_reference.h"
#include "transforms/whole_text.h"

namespace tidewick::reference {

// --- The string operations ---------------------------------------------------

std::string RepeatChar(char c, std::int64_t n) {
    std::string text;
    // The loop never runs for n <= 0, so any negative count, down to the smallest int64, gives the
    // empty text.
    for (std::int64_t i = 0; i < n; ++i) text += c;
    return text;
}

std::string TakeFirst(std::string_view t, std::int64_t n) {
    // A negative count is handled before any cast to size_t, where it would wrap to a huge value.
    if (n < 0) return {};
    // The compare is made in int64, so a count at or beyond the length returns t whole without
    // narrowing n.
    if (n >= static_cast<std::int64_t>(t.size())) return std::string(t);
    return std::string(t.substr(0, static_cast<std::size_t>(n)));
}

std::string TakeLast(std::string_view t, std::int64_t n) {
    if (n < 0) return {};
    if (n >= static_cast<std::int64_t>(t.size())) return std::string(t);
    // Starts n bytes before the end: for "abc" and n = 2 it starts at 3 - 2 = 1 and gives "bc".
    return std::string(t.substr(t.size() - static_cast<std::size_t>(n)));
}

std::int64_t FindFrom(std::string_view t, std::string_view s, std::int64_t i) {
    if (i < 0) i = 0;
    const auto length = static_cast<std::int64_t>(t.size());
    const auto m = static_cast<std::int64_t>(s.size());
    // The loop runs only while a whole s fits from at, so a start beyond t.size() gives -1 at once
    // and an empty s matches at at == t.size(); for "abcabc", "bc" from 2 it tries 2 and 3, then
    // matches at 4.
    for (std::int64_t at = i; at + m <= length; ++at) {
        if (t.substr(static_cast<std::size_t>(at), s.size()) == s) return at;
    }
    return -1;
}

std::int64_t FindLast(std::string_view t, char c) {
    // The index is signed, so an empty t starts at -1 and the loop does not run.
    for (std::int64_t i = static_cast<std::int64_t>(t.size()) - 1; i >= 0; --i) {
        if (t[static_cast<std::size_t>(i)] == c) return i;
    }
    return -1;
}

std::string StripLeading(std::string_view t, char c) {
    while (!t.empty() && t.front() == c) t.remove_prefix(1);
    return std::string(t);
}

std::string StripTrailing(std::string_view t, char c) {
    while (!t.empty() && t.back() == c) t.remove_suffix(1);
    return std::string(t);
}

std::string StripTrailingWhitespace(std::string_view t) {
    // The six bytes isspace accepts in the C locale; any other byte, those above 0x7F included,
    // ends the strip.
    const std::string_view whitespace = "\t\n\v\f\r ";
    while (!t.empty() && whitespace.find(t.back()) != std::string_view::npos) t.remove_suffix(1);
    return std::string(t);
}

std::string ReplaceAll(std::string_view t, std::string_view from, std::string_view to) {
    // With an empty from the match branch would advance by 0 and never end, so the text is
    // returned as it is.
    if (from.empty()) return std::string(t);
    std::string out;
    std::size_t i = 0;
    while (i < t.size()) {
        // substr clips at the end, so a tail shorter than from never matches; after a match the
        // scan resumes past it, so the inserted bytes are not scanned again.
        if (t.substr(i, from.size()) == from) {
            out += to;
            i += from.size();
        } else {
            out += t[i];
            ++i;
        }
    }
    return out;
}

// The cast selects std::to_string's long long overload whatever type int64_t is.
std::string DecimalText(std::int64_t n) { return std::to_string(static_cast<long long>(n)); }

std::int64_t SplitString(std::string_view text, std::string_view separator, LineList& list) {
    // s is the start of the current piece, and p is the next separator at or after s.
    std::int64_t s = 0;
    std::int64_t p = FindFrom(text, separator, 0);
    while (p != -1) {
        list.emplace_back(text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(p - s)));
        // Resuming after the whole separator keeps matches apart: for "a\r\n\r\nb", p = 1 gives
        // "a", s = 3 and p = 3 give "", then s = 5 finds none.
        s = p + static_cast<std::int64_t>(separator.size());
        p = FindFrom(text, separator, s);
    }
    // The piece after the last separator is always added, so an empty text still gives one empty
    // piece.
    list.emplace_back(text.substr(static_cast<std::size_t>(s)));
    return static_cast<std::int64_t>(list.size());
}

LineList GuardedLineSplit(std::string_view text) {
    LineList list;
    // The guards make entries 0 and size() - 1 always present, so the callers' k <= n - 2 never
    // wraps: the empty text gives three empty entries, that is, one empty line. Only CR LF splits,
    // so a bare LF stays inside a line.
    SplitString("\r\n" + std::string(text) + "\r\n", "\r\n", list);
    return list;
}

std::string RemoveCarriageReturns(std::string_view text) { return ReplaceAll(text, "\r", ""); }

// --- The reflows -----------------------------------------------------------------

std::string AlignLeft(std::string_view text, const Margins& m) {
    const LineList lines = GuardedLineSplit(text);
    const std::size_t n = lines.size();
    const std::int64_t lm = m.Left, rm = m.Right, hgi = m.Hanging;
    // Made when a line needs it: a prefix of a margin near 2^31 that no
    // line uses is never built.
    const auto prefix = [&](bool later) { return RepeatChar(' ', later && m.HangOn ? hgi : lm); };
    // Widths are in bytes; the hanging width applies after the first output line only when HangOn
    // is set.
    const std::int64_t firstWidth = rm - lm;
    const std::int64_t laterWidth = m.HangOn ? rm - hgi : rm - lm;
    std::string result, carried;
    // first stays false until a line has been written; from then on it selects laterWidth and the
    // hanging prefix for every piece, across input lines.
    bool first = false;
    for (std::size_t k = 1; k <= n - 2; ++k) {
        // The carried remainder of the previous input line is joined to this line with nothing
        // added between them; only this line's leading spaces are stripped.
        std::string work = carried + StripLeading(lines[k], ' ');
        while (static_cast<std::int64_t>(work.size()) > (first ? laterWidth : firstWidth)) {
            const std::int64_t w = first ? laterWidth : firstWidth;
            // The break comes after the last space within the first w bytes, so the piece keeps
            // that space, or else it is a hard cut at w. With width 10 and work "hello world
            // again", the space at 5 emits "hello ", then "world ", leaving "again".
            const std::int64_t p = FindLast(TakeFirst(work, w), ' ');
            const std::size_t take = p >= 0 ? static_cast<std::size_t>(p + 1) : static_cast<std::size_t>(w);
            result += prefix(first) + work.substr(0, take) + "\n";
            work = work.substr(take);
            first = true;
        }
        // Only the last real line writes out its remainder; the remainder of every earlier line is
        // carried into the next one.
        if (k == n - 2) {
            result += prefix(first) + work + "\n";
            first = true;
        } else {
            carried = work;
        }
    }
    return result;
}

namespace {

enum class Side { Right, Center };

// AlignRight and AlignCenter differ only in how a line is made over and in
// the pad of a piece that ends at a space.
std::string AlignRightOrCenter(Side side, std::string_view text, std::int64_t lm, std::int64_t rm) {
    const LineList lines = GuardedLineSplit(text);
    const std::size_t n = lines.size();
    // The width in bytes between the margins.
    const std::int64_t w = rm - lm;
    // Right pads so that the piece ends at column lm + w; center splits the free room, rounding
    // the left side down. With lm = 2, rm = 12 and a 6-byte piece, right pads 6 and center pads 2
    // + 4 / 2 = 4.
    const auto pad = [&](std::int64_t m) { return RepeatChar(' ', side == Side::Right ? lm + w - m : lm + (w - m) / 2); };
    std::string result, carried;
    for (std::size_t k = 1; k <= n - 2; ++k) {
        // For right alignment each line loses its spaces at both ends and gains exactly one
        // trailing space, so its last piece ends at a space.
        const std::string line = side == Side::Right ? StripLeading(StripTrailing(lines[k], ' '), ' ') + " "
                                                     : StripLeading(lines[k], ' ');
        std::string work = carried + line;
        while (static_cast<std::int64_t>(work.size()) > w) {
            const std::int64_t p = FindLast(TakeFirst(work, w), ' ');
            if (p >= 0) {
                result += pad(p + 1) + work.substr(0, static_cast<std::size_t>(p + 1)) + "\n";
                work = work.substr(static_cast<std::size_t>(p + 1));
            } else {
                // A hard cut is exactly w bytes long, so both pad formulas would give lm here.
                result += RepeatChar(' ', lm) + work.substr(0, static_cast<std::size_t>(w)) + "\n";
                work = work.substr(static_cast<std::size_t>(w));
            }
        }
        if (k == n - 2) {
            // The last remainder is padded by its own length, which for right alignment includes
            // its trailing space.
            result += pad(static_cast<std::int64_t>(work.size())) + work + "\n";
        } else {
            carried = work;
        }
    }
    return result;
}

}  // namespace

std::string AlignRight(std::string_view text, std::int32_t left, std::int32_t right) {
    return AlignRightOrCenter(Side::Right, text, left, right);
}

std::string AlignCenter(std::string_view text, std::int32_t left, std::int32_t right) {
    return AlignRightOrCenter(Side::Center, text, left, right);
}

// --- The whole-text transforms ----------------------------------------------------

std::string FillParagraph(std::string_view text) {
    std::string t = RemoveCarriageReturns(text);
    // The space-beside-LF forms go before bare LFs, so "a \nb" becomes "a b" and not two spaces;
    // CRs go first, so CR LF also becomes one space.
    t = ReplaceAll(t, "\n ", " ");
    t = ReplaceAll(t, " \n", " ");
    return ReplaceAll(t, "\n", " ");
}

std::string TabsToSpaces(std::string_view text, std::int32_t n) {
    // Each tab becomes exactly n spaces whatever its column; n <= 0 deletes the tabs.
    return ReplaceAll(RemoveCarriageReturns(text), "\t", RepeatChar(' ', n));
}

std::string SpacesToTabs(std::string_view text, std::int32_t n) {
    // Runs of n spaces become tabs from left to right; n <= 0 makes the pattern empty, so the text
    // comes back with only its CRs removed.
    return ReplaceAll(RemoveCarriageReturns(text), RepeatChar(' ', n), "\t");
}

std::string AddIndents(std::string_view text, std::int32_t n) {
    const std::string indent = RepeatChar(' ', n);
    // The indent goes at the start and after every LF, so a text ending in LF ends with an indent,
    // and the empty text becomes the indent alone.
    return ReplaceAll(indent + RemoveCarriageReturns(text), "\n", "\n" + indent);
}

std::string RemoveIndents(std::string_view text, std::int32_t n) {
    const std::string spaces = RepeatChar(' ', n);
    std::string t = RemoveCarriageReturns(text);
    // Only the first line is checked here; later lines match through the LF before them. For n <=
    // 0 spaces and TakeFirst are both empty, TakeLast returns t whole and the LF replacement
    // changes nothing.
    if (TakeFirst(t, n) == spaces) t = TakeLast(t, static_cast<std::int64_t>(t.size()) - n);
    return ReplaceAll(t, "\n" + spaces, "\n");
}

std::string InsertBullets(std::string_view text) {
    return std::string(BulletPrefix) + ReplaceAll(RemoveCarriageReturns(text), "\n", "\n\x95   ");
}

std::string OemTextToAnsi(std::string_view text, const CodePageConversion& conv) {
    std::string t = RemoveCarriageReturns(text);
    // conv rewrites t in place once the CRs are gone.
    conv.OemToAnsi(t);
    return t;
}

std::string AnsiTextToOem(std::string_view text, const CodePageConversion& conv) {
    std::string t = RemoveCarriageReturns(text);
    conv.AnsiToOem(t);
    return t;
}

// --- The per-line transforms --------------------------------------------------------

std::string TrimTrailingSpaces(std::string_view text) {
    const LineList lines = GuardedLineSplit(text);
    std::string result;
    // Every line, the last included, ends in LF, so a text ending in CR LF gives a final empty
    // line: "a\r\n" becomes "a\n\n". A bare LF or CR at a line's end is stripped with the other
    // white space.
    for (std::size_t k = 1; k <= lines.size() - 2; ++k) result += StripTrailingWhitespace(lines[k]) + "\n";
    return result;
}

std::string NumberLines(std::string_view text, std::int32_t start) {
    LineList pieces;
    // The split is at LF after the CRs are dropped, so a trailing LF leaves a last empty piece
    // that is numbered too: "a\n" from 1 gives "1. a\n2. ".
    SplitString(RemoveCarriageReturns(text), "\n", pieces);
    std::string result;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) result += "\n";
        // The sum is taken in int64, so start + i cannot overflow near the int32 limit.
        result += DecimalText(static_cast<std::int64_t>(start) + static_cast<std::int64_t>(i)) + ". " + pieces[i];
    }
    return result;
}

std::string MailOperation(Operation operation, std::string_view text, const OperationValues& values) {
    const Margins& m = values.Margins;
    const std::int32_t n = values.Number;
    switch (operation) {
        case Operation::AlignLeft: return AlignLeft(text, m);
        // Right and center use only Left and Right; Hanging and HangOn matter to AlignLeft alone.
        case Operation::AlignRight: return AlignRight(text, m.Left, m.Right);
        case Operation::AlignCenter: return AlignCenter(text, m.Left, m.Right);
        case Operation::FillParagraph: return FillParagraph(text);
        case Operation::TabsToSpaces: return TabsToSpaces(text, n);
        case Operation::SpacesToTabs: return SpacesToTabs(text, n);
        case Operation::TrimTrailingSpaces: return TrimTrailingSpaces(text);
        // CodePages is dereferenced only for the two code-page operations, so it must be non-null
        // for them.
        case Operation::OemTextToAnsi: return OemTextToAnsi(text, *values.CodePages);
        case Operation::AnsiTextToOem: return AnsiTextToOem(text, *values.CodePages);
        case Operation::AddIndents: return AddIndents(text, n);
        case Operation::RemoveIndents: return RemoveIndents(text, n);
        case Operation::InsertBullets: return InsertBullets(text);
        case Operation::NumberLines: return NumberLines(text, n);
    }
    return {};
}

std::string RunOperation(TextRules rules, Operation operation, std::string_view text, const OperationValues& values) {
    switch (rules) {
        case TextRules::Mail: return MailOperation(operation, text, values);
        case TextRules::Text: return TextOperation(operation, text, values);
    }
    return {};
}

}  // namespace tidewick::reference
