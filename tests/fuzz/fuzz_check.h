// A property a fuzz target checks. When it does not hold the input is a
// finding: say which property broke and abort, so libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/outcome.h"

namespace zsetup::fuzz {

inline void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", property);
    std::abort();
}

// The value of an outcome that must have gone well.
template <class T>
T Accepted(Outcome<T> outcome, const char* property) {
    Require(static_cast<bool>(outcome), property);
    return std::move(*outcome);
}

}  // namespace zsetup::fuzz
