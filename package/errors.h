// The package layer's failures. Its readers hand them back as a Fault
// (base/outcome.h), whose text is what the user sees; the builder, which
// keeps exceptions, throws them as PackageError.
#pragma once

#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "base/failure.h"
#include "base/outcome.h"

namespace zsetup {

class PackageError : public Failure {
public:
    using Failure::Failure;
};

// Fewer bytes than announced: the blob's length or its stream is short.
inline Fault StreamReadFault() { return Fault{"Stream read error"}; }

// The packed stream itself is damaged.
inline Fault CorruptFault(const std::string& why) { return Fault{"Packed data is corrupt (" + why + ")"}; }

// For the builder: the value, or the fault thrown as PackageError
// (std::bad_alloc when memory ran out). A template, so that the readers,
// built without exception handling in the Windows programs, may include this.
template <class T>
T OrThrow(Outcome<T> outcome) {
    if (!outcome) {
        if (outcome.fault().out_of_memory) throw std::bad_alloc();
        throw PackageError(outcome.fault().text);
    }
    if constexpr (!std::is_void_v<T>) return std::move(*outcome);
}

}  // namespace zsetup
