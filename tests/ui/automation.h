// The window automation as the dialog tests use it: what stops a script,
// and windows the call still shows after it, are test failures.
#pragma once

#include <cstdint>
#include <functional>

#include "automation/automation.h"
#include "automation/screen.h"

namespace tidewick::test::ui {

using automation::AutomationError;
using automation::Box;
using automation::CaptureWindow;
using automation::Driver;
using automation::kWaitMs;
using automation::MessageBoxView;
using automation::ScreenPixel;
using automation::ToString;
using automation::WaitUntilDrawn;

// Runs call on this thread while script drives its windows from a second
// thread (automation::RunDriven, message boxes titled "tidewick.dll").
std::int32_t RunDriven(const std::function<std::int32_t()>& call, const std::function<void(Driver&)>& script);

}  // namespace tidewick::test::ui
