// What a fault of the program itself is where no program's edge ends it.
#include "base/program_fault.h"

#include "base/failure.h"

namespace zsetup {

void FailProgram(const std::string& what) { throw ProgramFault(what); }

}  // namespace zsetup
