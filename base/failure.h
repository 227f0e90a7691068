// What our code throws in place of std::runtime_error and std::logic_error.
// Those keep their text in libstdc++'s old-ABI string, and a program that
// constructs one links that string's whole implementation (some 45 KB with
// its helpers) beside the one it uses; these keep theirs in std::string.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace zsetup {

// A failure to report; what() is its text, shown to the user at the handler
// boundary.
class Failure : public std::exception {
public:
    explicit Failure(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// A fault in the program itself (a name that is not there, a call out of
// order), not in what it was given.
class ProgramFault : public Failure {
public:
    using Failure::Failure;
};

}  // namespace zsetup
