/*
 * Wraps automation::RunDriven so that a gtest fatal failure inside a UI script stops that script.
 * Any other script error, and any windows the call still shows after the script has ended, become
 * test failures.
 */
#include "tests/ui/automation.h"

#include <gtest/gtest.h>

#include "interface/dialog_text.h"

namespace tidewick::test::ui {
namespace {

// A fatal assertion returns from the script, which then goes no further.
constexpr char kStoppedByFailure[] = "stopped by a failed assertion";

}  // namespace

std::int32_t RunDriven(const std::function<std::int32_t()>& call, const std::function<void(Driver&)>& script) {
    if (!script) return call();
    const auto checked = [&](Driver& d) {
        script(d);
        // A fatal assertion only returns from the script, so this throw stops the driver; its
        // marker message is recognised below and not reported a second time.
        if (::testing::Test::HasFatalFailure()) throw AutomationError(kStoppedByFailure);
    };
    automation::DriveReport report;
    const std::int32_t result = automation::RunDriven(call, checked, kApplicationName, report);
    if (!report.ScriptError.empty() && report.ScriptError != kStoppedByFailure)
        ADD_FAILURE() << "UI script: " << report.ScriptError;
    if (report.WindowsOutlived) ADD_FAILURE() << "the call still showed windows a while after the UI script had ended";
    return result;
}

}  // namespace tidewick::test::ui
