// Where a fault a handler's step hands back stops: one error box with the
// fault's own text (out of memory said in words).
#include <gtest/gtest.h>

#include <string>

#include "platform/memory/memory_dialogs.h"
#include "ui/form.h"
#include "wizard/handler_boundary.h"

namespace zsetup {
namespace {

const char kOutOfMemory[] = "  提示：内存不足，无法继续。  ";

// A fault a step hands back: one box, in its own words; a step that went well
// shows nothing.
TEST(HandlerBoundary, SaysTheFaultThatEndedAStepOnceInItsOwnWords) {
    struct Case {
        const char* name;
        Outcome<void> (*step)();
        std::string shown;  // "": nothing, and it went well
    };
    const Case cases[] = {
        {"a step that went well", [] { return Outcome<void>(); }, ""},
        {"a fault handed back", [] { return Outcome<void>(Fault{"Cannot delete file \"a.dat\"."}); },
         "Cannot delete file \"a.dat\"."},
        {"out of memory handed back", [] { return Outcome<void>(OutOfMemory()); }, kOutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDialogs dialogs;
        dialogs.Answer(kIdOk);
        ui::Form form("Form1");
        form.SetApplicationTitle("Setup");
        HandlerBoundary boundary(dialogs, form);
        EXPECT_EQ(boundary.Check(c.step()), c.shown.empty());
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
