// Whether a fault of the program itself (FailProgram) reaches a test as a
// thrown ProgramFault. In the Windows trees the libraries under test are
// built as the programs ship them, without exception handling: a fault
// thrown from them cannot unwind and ends the test program. The cases that
// expect one run in the native tree, and say so where they are skipped.
#pragma once

#include <gtest/gtest.h>

namespace zsetup::testing {

#ifdef _WIN32
inline constexpr bool kProgramFaultsAreThrown = false;
#else
inline constexpr bool kProgramFaultsAreThrown = true;
#endif

}  // namespace zsetup::testing

#define ZSETUP_SKIP_UNLESS_PROGRAM_FAULTS_ARE_THROWN()                                                    \
    if (!::zsetup::testing::kProgramFaultsAreThrown)                                                      \
    GTEST_SKIP() << "built without exception handling, as the programs are: a fault of the program ends " \
                    "this test program, and the case runs in the native tree"
