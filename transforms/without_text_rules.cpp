// The text rules' entries (operations.h) in a program built without them:
// the Windows module, whose entry points ask for the mail program's rules
// only, so that it carries neither the text rules nor the Unicode data they
// read. Reaching one is a caller's fault; the module's entry points turn the
// exception into a failed call.
#include <stdexcept>

#include "transforms/operations.h"

namespace tidewick {
namespace {

[[noreturn]] void Absent() { throw std::logic_error("this program applies the mail program's rules only"); }

}  // namespace

void RunTextRules(Operation, std::string_view, const OperationValues&, TextSink&) { Absent(); }

std::unique_ptr<OperationStream> OpenTextRulesStream(Operation, const OperationValues&, TextSink&, bool) { Absent(); }

}  // namespace tidewick
