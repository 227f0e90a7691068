// The C++ runtime's record of the exceptions in flight and being handled, in
// the programs we ship. Both run all their code on one thread, so one record
// serves them: libstdc++ keeps one per thread, in emulated thread-local
// storage, and linked its key and lock code for that. The record's layout is
// the runtime's own for x86 and x86-64 (no ARM fields).
#include <cxxabi.h>

namespace __cxxabiv1 {

struct __cxa_eh_globals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

namespace {

__cxa_eh_globals the_globals;

}  // namespace

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept { return &the_globals; }
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept { return &the_globals; }

}  // namespace __cxxabiv1
