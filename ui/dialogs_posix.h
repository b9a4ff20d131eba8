// The dialogs of the native module: console forms on the controlling
// terminal, or on descriptors a host attaches to answer them from a script.
#pragma once

#include "ui/dialogs.h"

namespace tidewick {

// Console dialogs, opened on each run. With no terminal and nothing
// attached a dialog cannot be shown and ends as cancelled.
Dialogs& NativeDialogs();

// A host answers them through the module's tidewick_console_answer entry
// point (interface/ems_exports.h).

}  // namespace tidewick
