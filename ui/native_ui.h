// The dialogs of the native module: console forms on the controlling
// terminal, or on descriptors a host attaches to answer them from a script.
#pragma once

#include "ui/dialogs.h"

namespace tidewick {

// Console dialogs, opened on each run. With no terminal and nothing
// attached a dialog cannot be shown and ends as cancelled.
Dialogs& NativeDialogs();

// The extra entry point of the native module, which the EMS-API lacks: the
// host hands it answers to type (in) and where to draw the forms (out, or
// -1 for silent forms whose messages go to standard error). in -1 goes back
// to the terminal. The module duplicates both; the caller keeps its own.
using ConsoleAttachFunction = void (*)(int in, int out);
constexpr char kConsoleAttachName[] = "tidewick_console_attach";

}  // namespace tidewick
