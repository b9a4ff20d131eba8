// The dialogs of the native module: console forms on the controlling
// terminal, or on descriptors a host attaches to answer them from a script.
#pragma once

#include <cstdint>

#include "interface/extension.h"
#include "ui/dialogs.h"

namespace tidewick {

// Console dialogs, opened on each run. With no terminal and nothing
// attached a dialog cannot be shown and ends as cancelled.
Dialogs& NativeDialogs();

// The answers a host gives through the module's tidewick_console_answer
// entry point (interface/extension.h), copied for the next forms; count -1
// gives the forms back to the terminal. Throws std::bad_alloc when they
// cannot be copied.
void AnswerConsoleForms(const ConsoleAnswer* answers, std::int32_t count);

// No answers at all: the next form ends at its close request.
void DropConsoleAnswers() noexcept;

}  // namespace tidewick
