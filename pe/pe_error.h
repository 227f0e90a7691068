// Failures of the PE resource writer; what() is the text the user sees.
#pragma once

#include "base/failure.h"

namespace zsetup {

class PeError : public Failure {
public:
    using Failure::Failure;
};

}  // namespace zsetup
