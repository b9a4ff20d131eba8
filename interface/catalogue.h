// The fourteen translators, which of them ask before they translate, and
// the module's identity: the contract's constants, shared by the module and
// the host. A host learns the translators of the module it loaded through
// the exports; what it takes from here are the dialogs they show.
#pragma once

#include <cstdint>

#include "interface/operation.h"
#include "interface/resource_ids.h"

namespace tidewick {

constexpr std::int16_t kInterfaceVersion = 3;
constexpr char kPluginDescription[] = "Reformatting Options (Brisbow)";
constexpr std::int32_t kPluginId = 4372;
constexpr int kPluginIcon = IDI_PLUGIN;

// Every row shares these; the host sees the type, ems_can_translate tests the
// flags and the MIME type.
constexpr std::int32_t kTranslatorType = 16;
constexpr std::int32_t kTranslatorFlags = 4;
constexpr char kTextMimeType[] = "text";
constexpr char kTextMimeSubtype[] = "plain";
constexpr char kTextMimeVersion[] = "1.0";

// The alignment of the reflows as stored under AlignType and chosen in the
// options dialog.
enum class AlignType : std::int32_t { Left = 1, Right = 2, Center = 3 };

// A stored AlignType as the options dialog shows it: anything unknown is Left.
//   AlignTypeOf(3) == AlignType::Center    AlignTypeOf(7) == AlignType::Left
constexpr AlignType AlignTypeOf(std::int32_t stored) {
    return stored == 2 ? AlignType::Right : stored == 3 ? AlignType::Center : AlignType::Left;
}
constexpr std::int32_t AlignTypeValue(AlignType align) { return static_cast<std::int32_t>(align); }

// The reflow that Reformat Paragraph runs for an alignment.
//   ReflowFor(AlignType::Center) == Operation::AlignCenter
constexpr Operation ReflowFor(AlignType align) {
    switch (align) {
        case AlignType::Right: return Operation::AlignRight;
        case AlignType::Center: return Operation::AlignCenter;
        case AlignType::Left: break;
    }
    return Operation::AlignLeft;
}

// The number prompts, one for each translator that asks for a number.
enum class NumberPromptMode : std::int32_t {
    AddIndents = 1,
    RemoveIndents = 2,
    NumberLines = 3,
    TabsToSpaces = 4,
    SpacesToTabs = 5,
};

// The dialog a translator shows before it translates.
enum class TranslatorDialog { None, Number, Options };

struct TranslatorRow {
    std::int32_t Id;
    const char* Name;
    int IconResource;
    TranslatorDialog Dialog;
    NumberPromptMode Prompt;  // read only for TranslatorDialog::Number
};

constexpr std::int32_t kReformatParagraph = 1;
constexpr std::int32_t kTranslatorCount = 14;

constexpr TranslatorDialog kAsksNothing = TranslatorDialog::None;
constexpr TranslatorDialog kAsksNumber = TranslatorDialog::Number;

constexpr TranslatorRow TranslatorCatalogue[kTranslatorCount] = {
    {kReformatParagraph, "Reformat Paragraph...", IDI_REFORMAT_PARAGRAPH, TranslatorDialog::Options, {}},
    {2, "Left Align", IDI_LEFT_ALIGN, kAsksNothing, {}},
    {3, "Right Align", IDI_RIGHT_ALIGN, kAsksNothing, {}},
    {4, "Center Align", IDI_CENTER_ALIGN, kAsksNothing, {}},
    {5, "Fill Paragraph", IDI_FILL_PARAGRAPH, kAsksNothing, {}},
    {6, "Tabs to Spaces", IDI_TABS_TO_SPACES, kAsksNumber, NumberPromptMode::TabsToSpaces},
    {7, "Spaces to Tabs", IDI_SPACES_TO_TABS, kAsksNumber, NumberPromptMode::SpacesToTabs},
    {8, "Trim Trailing Spaces", IDI_TRIM_TRAILING_SPACES, kAsksNothing, {}},
    {9, "OEM to ANSI", IDI_OEM_TO_ANSI, kAsksNothing, {}},
    {10, "ANSI to OEM", IDI_ANSI_TO_OEM, kAsksNothing, {}},
    {11, "Add Indents", IDI_ADD_INDENTS, kAsksNumber, NumberPromptMode::AddIndents},
    {12, "Remove Indents", IDI_REMOVE_INDENTS, kAsksNumber, NumberPromptMode::RemoveIndents},
    {13, "Insert Bullets", IDI_INSERT_BULLETS, kAsksNothing, {}},
    {14, "Number Lines", IDI_NUMBER_LINES, kAsksNumber, NumberPromptMode::NumberLines},
};

constexpr bool CatalogueIsInIdOrder() {
    for (std::int32_t i = 0; i < kTranslatorCount; ++i)
        if (TranslatorCatalogue[i].Id != i + 1) return false;
    return true;
}
static_assert(CatalogueIsInIdOrder(), "row i holds translator i + 1");
static_assert(static_cast<std::int32_t>(kFirstOperation) == kReformatParagraph + 1 &&
                  static_cast<std::int32_t>(kLastOperation) == kTranslatorCount,
              "every translator but the first runs the operation of its id");

// The row of translator id, or null outside 1..14.
constexpr const TranslatorRow* FindTranslator(std::int32_t id) {
    return id >= 1 && id <= kTranslatorCount ? &TranslatorCatalogue[id - 1] : nullptr;
}

// Whether translator id is a reflow that reads the stored margins on every
// run (Left, Right and Center Align), without a dialog; Reformat Paragraph
// takes its dialog's.
//   ReadsStoredMargins(3) == true    ReadsStoredMargins(1) == false
constexpr bool ReadsStoredMargins(std::int32_t id) {
    return id == static_cast<std::int32_t>(Operation::AlignLeft) ||
           id == static_cast<std::int32_t>(Operation::AlignRight) ||
           id == static_cast<std::int32_t>(Operation::AlignCenter);
}

}  // namespace tidewick
