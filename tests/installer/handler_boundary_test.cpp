// Where a handler's error stops: one error box with the error's own text
// (out of memory said in words), shown by the outermost handler only; a
// fault a step hands back is said the same way.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "base/failure.h"
#include "platform/memory/memory_dialogs.h"
#include "ui/form.h"
#include "wizard/handler_boundary.h"

namespace zsetup {
namespace {

const char kOutOfMemory[] = "  提示：内存不足，无法继续。  ";

// An error a handler lets through, or a fault a step hands back: one box.
TEST(HandlerBoundary, SaysWhatEndedAStepOnceInItsOwnWords) {
    const auto run = [](std::function<void(HandlerBoundary&)> handler) {
        return [handler](HandlerBoundary& boundary) { return boundary.Run([&] { handler(boundary); }); };
    };
    struct Case {
        const char* name;
        std::function<bool(HandlerBoundary&)> step;  // what the boundary answers: whether it went well
        std::string shown;                           // "": nothing, and it went well
    };
    const Case cases[] = {
        {"a failure", run([](HandlerBoundary&) { throw Failure("Cannot create file \"a.txt\"."); }),
         "Cannot create file \"a.txt\"."},
        {"out of memory", run([](HandlerBoundary&) { throw std::bad_alloc(); }), kOutOfMemory},
        {"out of memory in a handler run by a handler",
         run([](HandlerBoundary& boundary) { boundary.Wrap([] { throw std::bad_alloc(); })(); }), kOutOfMemory},
        {"a failure in a handler run by a handler",
         run([](HandlerBoundary& boundary) { boundary.Wrap([] { throw Failure("inner"); })(); }), "inner"},
        {"a step that went well", [](HandlerBoundary& boundary) { return boundary.Check(Outcome<void>()); }, ""},
        {"a fault handed back",
         [](HandlerBoundary& boundary) { return boundary.Check(Fault{"Cannot delete file \"a.dat\"."}); },
         "Cannot delete file \"a.dat\"."},
        {"out of memory handed back", [](HandlerBoundary& boundary) { return boundary.Check(OutOfMemory()); },
         kOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDialogs dialogs;
        dialogs.Answer(kIdOk);
        ui::Form form("Form1");
        form.SetApplicationTitle("Setup");
        HandlerBoundary boundary(dialogs, form);
        EXPECT_EQ(c.step(boundary), c.shown.empty());
        if (c.shown.empty()) {
            EXPECT_TRUE(dialogs.Shown().empty());
            continue;
        }
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, c.shown);
        EXPECT_EQ(dialogs.Shown()[0].caption, "Setup");
        EXPECT_EQ(dialogs.Shown()[0].flags, kMbOk | kMbIconError);
    }
}

}  // namespace
}  // namespace zsetup
