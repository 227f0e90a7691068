// A buffer sized by what the program was given (a piece of a file being
// written, the unpacker's primer), which a machine may not have the memory
// for. It is asked of malloc, which answers null, where new would end the
// program: the caller hands the shortage back as a fault and the run goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zsetup {

struct FreeBytes {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};

using FallibleBytes = std::unique_ptr<std::uint8_t[], FreeBytes>;

// Null when the memory cannot be had.
inline FallibleBytes TryAllocateBytes(std::size_t size) {
    return FallibleBytes(static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size)));
}

}  // namespace zsetup
