// Where a handler's error stops: one error box with the error's own text
// (out of memory said in words), shown by the outermost handler only.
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

TEST(HandlerBoundary, ShowsTheErrorAHandlerLetsThroughOnceInItsOwnWords) {
    struct Case {
        const char* name;
        std::function<void(HandlerBoundary&)> handler;
        std::string shown;
    };
    const Case cases[] = {
        {"a failure", [](HandlerBoundary&) { throw Failure("Cannot create file \"a.txt\"."); },
         "Cannot create file \"a.txt\"."},
        {"out of memory", [](HandlerBoundary&) { throw std::bad_alloc(); }, kOutOfMemory},
        {"out of memory in a handler run by a handler",
         [](HandlerBoundary& boundary) { boundary.Wrap([] { throw std::bad_alloc(); })(); }, kOutOfMemory},
        {"a failure in a handler run by a handler",
         [](HandlerBoundary& boundary) { boundary.Wrap([] { throw Failure("inner"); })(); }, "inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDialogs dialogs;
        dialogs.Answer(kIdOk);
        ui::Form form("Form1");
        HandlerBoundary boundary(dialogs, form);
        EXPECT_FALSE(boundary.Run([&] { c.handler(boundary); }));
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, c.shown);
        EXPECT_EQ(dialogs.Shown()[0].flags, kMbOk | kMbIconError);
    }
}

TEST(HandlerBoundary, SaysAFaultHandedBackAsItSaysAnError) {
    const struct {
        const char* name;
        Outcome<void> step;
        std::string shown;  // "": nothing
    } cases[] = {
        {"went well", Outcome<void>(), ""},
        {"a fault", Fault{"Cannot delete file \"a.dat\"."}, "Cannot delete file \"a.dat\"."},
        {"out of memory", OutOfMemory(), kOutOfMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDialogs dialogs;
        dialogs.Answer(kIdOk);
        ui::Form form("Form1");
        HandlerBoundary boundary(dialogs, form);
        EXPECT_EQ(boundary.Check(c.step), c.shown.empty());
        if (c.shown.empty()) {
            EXPECT_TRUE(dialogs.Shown().empty());
            continue;
        }
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].text, c.shown);
        EXPECT_EQ(dialogs.Shown()[0].caption, form.application_title());
        EXPECT_EQ(dialogs.Shown()[0].flags, kMbOk | kMbIconError);
    }
}

}  // namespace
}  // namespace zsetup
