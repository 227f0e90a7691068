// The standard library's throws and global new as the programs we ship link
// them: the library's errors are faults of the program with the library's
// own text, and memory that cannot be had goes to the new handler.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/failure.h"

namespace zsetup {
namespace {

// The text of the ProgramFault that `fault` throws; fails the test when it
// throws nothing or something else.
std::string FaultText(const std::function<void()>& fault) {
    try {
        fault();
    } catch (const ProgramFault& e) {
        return e.what();
    }
    ADD_FAILURE() << "no ProgramFault thrown";
    return "";
}

TEST(LibraryThrows, ContainersFaultsArriveAsProgramFaultsWithTheLibrarysText) {
    EXPECT_EQ(FaultText([] { (void)std::vector<int>(3).at(5); }),
              "vector::_M_range_check: __n (which is 5) >= this->size() (which is 3)");
    EXPECT_EQ(FaultText([] { (void)std::string("abc").substr(4); }),
              "basic_string::substr: __pos (which is 4) > this->size() (which is 3)");
    EXPECT_EQ(FaultText([] { std::string("abc").at(7); }),
              "basic_string::at: __n (which is 7) >= this->size() (which is 3)");
    EXPECT_EQ(FaultText([] {
                  std::vector<char> v;
                  v.reserve(v.max_size() + 1);
              }),
              "vector::reserve");
    EXPECT_EQ(FaultText([] {
                  std::string s;
                  s.reserve(s.max_size() + 1);
              }),
              "basic_string::_M_create");
}

TEST(LibraryThrows, EveryFormatTheLibraryUsesIsFilledIn) {
    const struct {
        std::function<void()> fault;
        const char* text;
    } cases[] = {
        {[] { std::__throw_out_of_range_fmt("%s: %zu of %zu", "here", std::size_t{0}, std::size_t{4294967295u}); },
         "here: 0 of 4294967295"},
        {[] { std::__throw_out_of_range_fmt("100%% at %s", "the end"); }, "100% at the end"},
        {[] { std::__throw_out_of_range_fmt("no format"); }, "no format"},
        {[] { std::__throw_out_of_range_fmt("%s%s", "", "joined"); }, "joined"},
    };
    for (const auto& c : cases) EXPECT_EQ(FaultText(c.fault), c.text);
}

TEST(LibraryThrows, EveryLogicAndRuntimeKindIsAProgramFault) {
    using Thrower = void (*)(const char*);
    for (Thrower thrower :
         {Thrower{std::__throw_logic_error}, Thrower{std::__throw_domain_error}, Thrower{std::__throw_invalid_argument},
          Thrower{std::__throw_length_error}, Thrower{std::__throw_out_of_range}, Thrower{std::__throw_runtime_error},
          Thrower{std::__throw_range_error}, Thrower{std::__throw_overflow_error},
          Thrower{std::__throw_underflow_error}})
        EXPECT_EQ(FaultText([thrower] { thrower("what went wrong"); }), "what went wrong");
}

// Memory the library cannot have goes to the new handler, as new's does;
// the handler returning gives the library nothing to try again with.
TEST(LibraryThrows, MemoryGoesToTheNewHandlerAndTheOtherErrorsAreProgramFaults) {
    static int calls = 0;
    std::set_new_handler([] { ++calls; });
    std::allocator<int> allocator;
    EXPECT_EQ(FaultText([&] { (void)allocator.allocate(PTRDIFF_MAX / sizeof(int) + 1); }), "std::bad_alloc")
        << "more than it can give";
    EXPECT_EQ(FaultText([&] { (void)allocator.allocate(SIZE_MAX / sizeof(int) + 1); }), "std::bad_array_new_length")
        << "more bytes than a size holds";
    EXPECT_EQ(calls, 2);
    std::set_new_handler(nullptr);
    EXPECT_EQ(FaultText(std::__throw_bad_alloc), "std::bad_alloc") << "without a handler";

    EXPECT_EQ(FaultText(std::__throw_bad_cast), "std::bad_cast");
    EXPECT_EQ(FaultText(std::__throw_bad_typeid), "std::bad_typeid");
    EXPECT_EQ(FaultText(std::__throw_bad_exception), "std::bad_exception");
    EXPECT_EQ(FaultText([] { std::function<void()>()(); }), "bad_function_call");
}

// Global new asks the new handler each time memory cannot be had, until the
// handler gives up (takes itself away): then it is a fault of the program.
TEST(Allocation, MemoryThatCannotBeHadGoesToTheNewHandlerUntilItGivesUp) {
    static int calls = 0;
    std::set_new_handler([] {
        if (++calls == 3) std::set_new_handler(nullptr);
    });
    EXPECT_EQ(FaultText([] {
                  void* volatile memory = ::operator new(SIZE_MAX / 2);
                  ::operator delete(memory);
              }),
              "std::bad_alloc");
    EXPECT_EQ(calls, 3);
    const std::unique_ptr<std::uint8_t[]> some(new std::uint8_t[1000]());
    EXPECT_EQ(some[999], 0) << "what can be had is given";
}

}  // namespace
}  // namespace zsetup
