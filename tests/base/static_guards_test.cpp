// The guards of function statics as the programs we ship link them: a static
// is initialized on its first call only, and one whose initializer threw is
// initialized again on the next call.
#include <gtest/gtest.h>

#include <stdexcept>

namespace zsetup {
namespace {

int initializations = 0;
int failures_left = 0;

int Initialize() {
    ++initializations;
    if (failures_left > 0) {
        --failures_left;
        throw std::invalid_argument("not yet");
    }
    return initializations;
}

int OnceValue() {
    static const int value = Initialize();
    return value;
}

int RetriedValue() {
    static const int value = Initialize();
    return value;
}

TEST(StaticGuards, AStaticIsInitializedOnItsFirstCallOnly) {
    initializations = 0;
    failures_left = 0;
    EXPECT_EQ(OnceValue(), 1);
    EXPECT_EQ(OnceValue(), 1);
    EXPECT_EQ(initializations, 1);
}

TEST(StaticGuards, AStaticWhoseInitializerThrewIsInitializedAgain) {
    initializations = 0;
    failures_left = 2;
    EXPECT_THROW(RetriedValue(), std::invalid_argument);
    EXPECT_THROW(RetriedValue(), std::invalid_argument);
    EXPECT_EQ(RetriedValue(), 3);
    EXPECT_EQ(RetriedValue(), 3);
    EXPECT_EQ(initializations, 3);
}

}  // namespace
}  // namespace zsetup
