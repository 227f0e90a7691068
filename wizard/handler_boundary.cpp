// Compiled as GBK: the out-of-memory text is shown as it stands.
#include "wizard/handler_boundary.h"

namespace zsetup {
namespace {

const char* const kOutOfMemoryText = "  提示：内存不足，无法继续。  ";

}  // namespace

std::string UserTextOf(const Fault& fault) { return fault.out_of_memory ? kOutOfMemoryText : fault.text; }

bool HandlerBoundary::Check(const Outcome<void>& step) {
    if (step) return true;
    dialogs_.ShowMessage(UserTextOf(step.fault()), form_.application_title(), kMbOk | kMbIconError);
    return false;
}

}  // namespace zsetup
