// The edge of a wizard program: what reaches it is said in a box with the
// maker's caption and no owner window, never a vanished program.
#pragma once

#include <string>

#include "base/outcome.h"
#include "platform/win32/win32_platform.h"

namespace zsetup {

// A failure that reached the program's edge, said in its box.
void SayAtTheEdge(Win32Platform& platform, const std::string& caption, const Fault& fault);

// While it lives, a fault of the program itself (FailProgram), or memory that
// runs out where nothing hands the shortage back, is said at the edge and the
// program leaves with exit code 1: nothing unwinds to a handler that could
// carry on from it. The buffers sized by what the program is given hand it
// back (FallibleBytes), and their callers say it in their own words. A silent
// run (/S) says nothing: a box would hold an unattended run until someone
// came to close it.
class ProgramEdge {
public:
    ProgramEdge(Win32Platform& platform, std::string caption, bool silent);
    ~ProgramEdge();
    ProgramEdge(const ProgramEdge&) = delete;
    ProgramEdge& operator=(const ProgramEdge&) = delete;
};

}  // namespace zsetup
