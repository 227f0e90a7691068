// Where a fault a handler's step hands back stops: shown in an error box with
// the application title as caption, and the window stays where it was.
#pragma once

#include <string>

#include "base/outcome.h"
#include "platform/dialogs.h"
#include "ui/form.h"

namespace zsetup {

// The text a user sees for a fault: out of memory said in words, not as the
// reader's "not enough memory".
std::string UserTextOf(const Fault& fault);

class HandlerBoundary {
public:
    HandlerBoundary(Dialogs& dialogs, const ui::Form& form) : dialogs_(dialogs), form_(form) {}

    // True when the step went well, else its fault is said.
    bool Check(const Outcome<void>& step);

private:
    Dialogs& dialogs_;
    const ui::Form& form_;
};

}  // namespace zsetup
