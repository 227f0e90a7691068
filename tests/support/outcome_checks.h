// Outcomes in tests: the value of one that must have gone well (a failure
// naming its fault otherwise), and the fault's text of one that must not.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/outcome.h"

namespace zsetup::testing {

template <class T>
T Value(Outcome<T> outcome) {
    if (!outcome) {
        ADD_FAILURE() << "failed: " << outcome.fault().text;
        return T{};
    }
    return std::move(*outcome);
}

inline void Succeeds(const Outcome<void>& outcome) {
    if (!outcome) ADD_FAILURE() << "failed: " << outcome.fault().text;
}

// "" when it went well, which no expected fault reads.
template <class T>
std::string FaultOf(const Outcome<T>& outcome) {
    return outcome ? std::string() : outcome.fault().text;
}

}  // namespace zsetup::testing
