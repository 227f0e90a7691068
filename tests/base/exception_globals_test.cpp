// The record of exceptions in flight and being handled, as the programs we
// ship link it: what the runtime counts and rethrows through it.
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace zsetup {
namespace {

// Notes how many exceptions were in flight when it was destroyed.
struct InFlightWitness {
    int* seen;
    ~InFlightWitness() { *seen = std::uncaught_exceptions(); }
};

TEST(ExceptionGlobals, AnExceptionIsInFlightOnlyWhileTheStackUnwinds) {
    EXPECT_EQ(std::uncaught_exceptions(), 0);
    int seen = -1;
    try {
        InFlightWitness witness{&seen};
        throw std::runtime_error("away");
    } catch (const std::runtime_error&) {
        EXPECT_EQ(std::uncaught_exceptions(), 0);
    }
    EXPECT_EQ(seen, 1);
    { InFlightWitness witness{&seen}; }
    EXPECT_EQ(seen, 0);
}

TEST(ExceptionGlobals, TheExceptionBeingHandledIsTheInnermostOne) {
    EXPECT_EQ(std::current_exception(), nullptr);
    std::string rethrown;
    try {
        try {
            throw std::runtime_error("outer");
        } catch (const std::runtime_error&) {
            try {
                throw std::logic_error("inner");
            } catch (const std::logic_error& inner) {
                EXPECT_STREQ(inner.what(), "inner");
            }
            // The inner one is done with: a bare throw is the outer one's.
            throw;
        }
    } catch (const std::runtime_error& outer) {
        rethrown = outer.what();
    }
    EXPECT_EQ(rethrown, "outer");
    EXPECT_EQ(std::current_exception(), nullptr);
}

TEST(ExceptionGlobals, AnExceptionKeptPastItsHandlerIsRethrownWhole) {
    std::exception_ptr kept;
    try {
        throw std::runtime_error("kept");
    } catch (...) {
        kept = std::current_exception();
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::current_exception(), nullptr);
    try {
        std::rethrow_exception(kept);
    } catch (const std::runtime_error& again) {
        EXPECT_STREQ(again.what(), "kept");
    }
}

}  // namespace
}  // namespace zsetup
