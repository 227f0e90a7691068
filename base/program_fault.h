// A fault of the program itself (a name that is not there, a call out of
// order, a container asked for what it cannot do), never of what it was
// given: nothing can go on from it, and nothing is handed back.
#pragma once

#include <string>

namespace zsetup {

// Never returns. The two shipped programs define it at their edge: it says
// the fault in a box and they leave, nothing unwinds. Everything else (the
// tests, the builder) links base/program_fault.cpp, where it throws a
// ProgramFault with the text.
[[noreturn]] void FailProgram(const std::string& what);

}  // namespace zsetup
