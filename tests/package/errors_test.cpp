// How a reader's fault reaches the code that still throws: its text as a
// PackageError, placed within its source, and memory that ran out as
// std::bad_alloc, which the programs word their own way and no source's
// name may hide.
#include "package/errors.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>

namespace zsetup {
namespace {

// What OrThrow threw: the PackageError's text, "bad_alloc", or "" for nothing.
template <class T>
std::string Thrown(Outcome<T> outcome) {
    try {
        OrThrow(std::move(outcome));
    } catch (const PackageError& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return "bad_alloc";
    }
    return "";
}

TEST(PackageFaults, ReachTheThrowingCodeAsTheyWereThrownBefore) {
    struct {
        const char* label;
        Outcome<int> outcome;
        const char* thrown;
    } cases[] = {
        {"a value", 7, ""},
        {"a fault", Fault{"Stream read error"}, "Stream read error"},
        {"a fault within its source", Within("SETUPINI", Outcome<int>(CorruptFault("zlib: incorrect data check"))),
         "SETUPINI: Packed data is corrupt (zlib: incorrect data check)"},
        {"memory ran out", OutOfMemory(), "bad_alloc"},
        {"memory ran out within a source", Within("SETUPFILES", Outcome<int>(OutOfMemory())), "bad_alloc"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Thrown(std::move(c.outcome)), c.thrown);
    }
    EXPECT_EQ(OrThrow(Outcome<int>(7)), 7);
    EXPECT_EQ(Thrown(Outcome<void>()), "");
    EXPECT_EQ(Thrown(Outcome<void>(Within("SETUPMAKER", Fault{"not a maker profile"}))),
              "SETUPMAKER: not a maker profile");
}

}  // namespace
}  // namespace zsetup
