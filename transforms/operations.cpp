#include "transforms/operations.h"

#include "transforms/per_line.h"
#include "transforms/text_rules.h"
#include "transforms/whole_text.h"

namespace tidewick {
namespace {

void RunMail(Operation operation, std::string_view text, const OperationValues& v, TextSink& out) {
    const Margins& m = v.Margins;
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

void RunText(Operation operation, std::string_view text, const OperationValues& v, TextSink& out) {
    const TextEncoding e = v.Encoding;
    out.SetLineEndForm(v.LineEnd.value_or(FirstLineEnd(text).value_or(LineEndForm::Lf)));
    switch (operation) {
        case Operation::AlignLeft:
        case Operation::AlignRight:
        case Operation::AlignCenter:
        case Operation::FillParagraph: {
            ReflowCarry carry;
            TextReflowPart(operation, text, v, carry, out);
            return;
        }
        case Operation::TabsToSpaces: TextTabsToSpaces(text, v.Number, e, out); return;
        case Operation::SpacesToTabs: TextSpacesToTabs(text, v.Number, e, out); return;
        case Operation::TrimTrailingSpaces: TextTrimTrailingSpaces(text, out); return;
        case Operation::OemTextToAnsi:
            if (e == TextEncoding::Utf8) TextCp437ToUtf8(text, out);
            else OemTextToAnsi(text, *v.CodePages, out);
            return;
        case Operation::AnsiTextToOem:
            if (e == TextEncoding::Utf8) TextUtf8ToCp437(text, out);
            else AnsiTextToOem(text, *v.CodePages, out);
            return;
        case Operation::AddIndents: TextAddIndents(text, v.Number, out); return;
        case Operation::RemoveIndents: TextRemoveIndents(text, v.Number, out); return;
        case Operation::InsertBullets: TextInsertBullets(text, e, out); return;
        case Operation::NumberLines: TextNumberLines(text, v.Number, out); return;
    }
}

}  // namespace

void RunOperation(TextRules rules, Operation operation, std::string_view text, const OperationValues& values,
                  TextSink& out) {
    switch (rules) {
        case TextRules::Mail: RunMail(operation, text, values, out); return;
        case TextRules::Text: RunText(operation, text, values, out); return;
    }
}

}  // namespace tidewick
