// The guards of statics inside functions, in the programs we ship. Both run
// all their code on one thread, so a guard is only the "done" byte the ABI
// keeps in its first byte: libstdc++'s guards lock around it and linked the
// thread model's once and mutex code and an error class for that. A static
// whose initializer throws is initialized again on the next call, as the
// library's guard does. The Windows builder packs on threads and keeps the
// library's.
#include <cxxabi.h>

namespace __cxxabiv1 {

extern "C" int __cxa_guard_acquire(__guard* guard) { return *reinterpret_cast<const char*>(guard) == 0; }
extern "C" void __cxa_guard_release(__guard* guard) { *reinterpret_cast<char*>(guard) = 1; }
extern "C" void __cxa_guard_abort(__guard*) {}

}  // namespace __cxxabiv1
