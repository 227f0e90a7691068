// Compiled as GBK: the out-of-memory text is shown as it stands.
#include "wizard/handler_boundary.h"

#include <new>

namespace zsetup {
namespace {

const char* const kOutOfMemoryText = "  提示：内存不足，无法继续。  ";

}  // namespace

// Caught again by type, so the Windows programs need no run-time type
// information to tell which error it is.
std::string UserTextOf(const std::exception& error) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryText;
    } catch (...) {
        return error.what();
    }
}

std::function<void()> HandlerBoundary::Wrap(std::function<void()> handler) {
    return [this, handler = std::move(handler)] {
        ++depth_;
        try {
            handler();
        } catch (const std::exception& e) {
            if (--depth_ > 0) throw;
            dialogs_.ShowMessage(UserTextOf(e), form_.application_title(), kMbOk | kMbIconError);
            return;
        } catch (...) {
            --depth_;
            throw;
        }
        --depth_;
    };
}

bool HandlerBoundary::Run(const std::function<void()>& step) {
    bool completed = false;
    Wrap([&] {
        step();
        completed = true;
    })();
    return completed;
}

std::string UserTextOf(const Fault& fault) { return fault.out_of_memory ? kOutOfMemoryText : fault.text; }

bool HandlerBoundary::Check(const Outcome<void>& step) {
    if (step) return true;
    dialogs_.ShowMessage(UserTextOf(step.fault()), form_.application_title(), kMbOk | kMbIconError);
    return false;
}

}  // namespace zsetup
