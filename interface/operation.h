// The operations a translation runs, named once for the module and the host.
#pragma once

#include <cstdint>

namespace tidewick {

// The transform a translation runs: the id of the translator that runs it
// alone. Reformat Paragraph runs the reflow of the alignment its dialog chose
// (ReflowFor, interface/catalogue.h).
enum class Operation : std::int32_t {
    AlignLeft = 2,
    AlignRight = 3,
    AlignCenter = 4,
    FillParagraph = 5,
    TabsToSpaces = 6,
    SpacesToTabs = 7,
    TrimTrailingSpaces = 8,
    OemTextToAnsi = 9,
    AnsiTextToOem = 10,
    AddIndents = 11,
    RemoveIndents = 12,
    InsertBullets = 13,
    NumberLines = 14,
};
constexpr Operation kFirstOperation = Operation::AlignLeft;
constexpr Operation kLastOperation = Operation::NumberLines;

// Every operation in id order, for whoever runs them all.
constexpr Operation kEveryOperation[] = {
    Operation::AlignLeft,     Operation::AlignRight,   Operation::AlignCenter,        Operation::FillParagraph,
    Operation::TabsToSpaces,  Operation::SpacesToTabs, Operation::TrimTrailingSpaces, Operation::OemTextToAnsi,
    Operation::AnsiTextToOem, Operation::AddIndents,   Operation::RemoveIndents,      Operation::InsertBullets,
    Operation::NumberLines,
};

constexpr bool EveryOperationIsInIdOrder() {
    std::int32_t id = static_cast<std::int32_t>(kFirstOperation);
    for (const Operation operation : kEveryOperation)
        if (static_cast<std::int32_t>(operation) != id++) return false;
    return id == static_cast<std::int32_t>(kLastOperation) + 1;
}
static_assert(EveryOperationIsInIdOrder(), "kEveryOperation holds kFirstOperation..kLastOperation in order");

}  // namespace tidewick
