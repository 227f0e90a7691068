// The global new and delete of the programs we ship, which are built without
// exception handling. libstdc++'s new throws std::bad_alloc when memory runs
// out and no new handler is set, and that one throw brings the C++ runtime's
// whole exception machinery and the unwinder into the program. Here memory
// that cannot be had goes to the new handler, as the standard asks (it may
// free some and return, and the allocation is tried again); without one, it
// is a fault the program ends at.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "base/program_fault.h"

void* operator new(std::size_t size) {
    for (;;) {
        if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) zsetup::FailProgram("std::bad_alloc");
        handler();
    }
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
