// The Windows side of the dialogs: the module handle their templates and
// icons come from, the start-up and shut-down the library entry point runs,
// and the dialogs themselves.
#pragma once

#include <windows.h>

#include "ui/dialogs.h"

namespace tidewick {

// Records the module handle and runs the application object's start-up step;
// false stops the load.
bool StartUi(HINSTANCE module);
// The application object's shut-down step and what the dialogs held.
void StopUi();

// The module whose resources the dialogs and icons come from.
HINSTANCE ModuleInstance();

// The real dialogs, modal on the calling thread. One that cannot be created
// leaves its struct as cancelled (ReformatChosen or Confirmed 0).
Dialogs& Win32Dialogs();

}  // namespace tidewick
