/*
 * Dispatches each operation to its transform. RunOperation picks the rule set: the mail program's
 * operations go through RunMail, each to its own function with only the values it reads, and the
 * text rules go to RunTextRules. ReadsFlowed and OperationStream::Put are small helpers beside the
 * table.
 */
#include "transforms/operations.h"

#include <cstring>

#include "transforms/per_line.h"
#include "transforms/whole_text.h"

namespace tidewick {
namespace {

// Align Left takes the whole margins, while Right and Center take only Left and Right; the code
// page cases dereference CodePages.
void RunMail(Operation operation, std::string_view text, const OperationValues& v, TextSink& out) {
    const Margins& m = v.Margins;
    // A value outside the enum matches no case, so nothing is put.
    switch (operation) {
        case Operation::AlignLeft: AlignLeft(text, m, out); return;
        case Operation::AlignRight: AlignRight(text, m.Left, m.Right, out); return;
        case Operation::AlignCenter: AlignCenter(text, m.Left, m.Right, out); return;
        case Operation::FillParagraph: FillParagraph(text, out); return;
        case Operation::TabsToSpaces: TabsToSpaces(text, v.Number, out); return;
        case Operation::SpacesToTabs: SpacesToTabs(text, v.Number, out); return;
        case Operation::TrimTrailingSpaces: TrimTrailingSpaces(text, out); return;
        case Operation::OemTextToAnsi: OemTextToAnsi(text, *v.CodePages, out); return;
        case Operation::AnsiTextToOem: AnsiTextToOem(text, *v.CodePages, out); return;
        case Operation::AddIndents: AddIndents(text, v.Number, out); return;
        case Operation::RemoveIndents: RemoveIndents(text, v.Number, out); return;
        case Operation::InsertBullets: InsertBullets(text, out); return;
        case Operation::NumberLines: NumberLines(text, v.Number, out); return;
    }
}

}  // namespace

void RunOperation(TextRules rules, Operation operation, std::string_view text, const OperationValues& values,
                  TextSink& out) {
    // As in RunMail, an unknown rule set falls through and writes nothing.
    switch (rules) {
        case TextRules::Mail: RunMail(operation, text, values, out); return;
        case TextRules::Text: RunTextRules(operation, text, values, out); return;
    }
}

bool ReadsFlowed(Operation operation, const OperationValues& values) {
    // Flowed counts only for Align Left; every other operation ignores it.
    return values.Flowed && operation == Operation::AlignLeft;
}

void OperationStream::Put(std::string_view piece) {
    // An empty piece returns before Room, so no room is asked for zero bytes.
    if (piece.empty()) return;
    // Room gives at least piece.size() writable bytes, and Grow then hands exactly those bytes on
    // to be translated.
    std::memcpy(Room(piece.size()), piece.data(), piece.size());
    Grow(piece.size());
}

}  // namespace tidewick
