#include "wizard/win32/program_edge.h"

#include <windows.h>

#include <new>
#include <utility>

#include "base/fallible_bytes.h"
#include "base/program_fault.h"
#include "wizard/handler_boundary.h"

namespace zsetup {
namespace {

// One program, one edge: the ends called from below take nothing but the
// fault's text, or nothing at all.
Win32Platform* edge_platform = nullptr;
std::string edge_caption;
bool edge_silent = false;
// Given back when memory runs out, so that the box that says so can be made.
FallibleBytes edge_reserve;
constexpr std::size_t kReserve = 64 * 1024;

[[noreturn]] void SayAndLeave(const Fault& fault) {
    edge_reserve.reset();
    if (!edge_silent) SayAtTheEdge(*edge_platform, edge_caption, fault);
    ExitProcess(1);
}

[[noreturn]] void SayOutOfMemory() {
    // Another shortage while saying this one leaves at once.
    std::set_new_handler([] { ExitProcess(1); });
    SayAndLeave(OutOfMemory());
}

}  // namespace

// The programs' own: linked before any library, it stands in for the one
// that throws.
void FailProgram(const std::string& what) {
    if (!edge_platform) ExitProcess(1);  // before the edge is set: nothing to say it with
    SayAndLeave(Fault{what});
}

void SayAtTheEdge(Win32Platform& platform, const std::string& caption, const Fault& fault) {
    platform.dialogs.SetOwner(nullptr);
    platform.dialogs.ShowMessage(UserTextOf(fault), caption, kMbOk | kMbIconError);
}

ProgramEdge::ProgramEdge(Win32Platform& platform, std::string caption, bool silent) {
    edge_platform = &platform;
    edge_caption = std::move(caption);
    edge_silent = silent;
    edge_reserve = TryAllocateBytes(kReserve);
    std::set_new_handler(SayOutOfMemory);
}

ProgramEdge::~ProgramEdge() {
    std::set_new_handler(nullptr);
    edge_reserve.reset();
    edge_platform = nullptr;
}

}  // namespace zsetup
