// Bad input given to the tool (exit code 2): a manifest's problems, a stub that
// is no Windows GUI program, an output that would overwrite an input. what()
// is the message for the user.
#pragma once

#include "base/failure.h"

namespace zsetup {

class InputError : public Failure {
public:
    using Failure::Failure;
};

}  // namespace zsetup
