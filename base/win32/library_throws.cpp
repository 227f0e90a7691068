// How the standard library's containers and strings throw, in the programs
// we ship. libstdc++ throws through the std::__throw_* functions, and its own
// definitions construct std::logic_error and its kin, which keep their text
// in the old-ABI string: linking them links that string's whole
// implementation (some 45 KB) into a program that never uses it. Every one of
// them is defined here, so the library's object holding them is never linked
// (were it pulled in, the link would fail on the doubled names). A string or
// a vector asked for what it cannot do is a program fault (FailProgram) with
// the library's own text; bad_alloc and the type errors stay what they are,
// since callers catch std::bad_alloc by its type.
#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#include "base/program_fault.h"

namespace {

// The library's messages of one kind carry numbers and names: "%zu", "%s"
// and "%%" are all its formats use.
std::string Formatted(const char* format, va_list arguments) {
    std::string text;
    for (const char* c = format; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            text += va_arg(arguments, const char*);
            ++c;
        } else if (c[0] == '%' && c[1] == 'z' && c[2] == 'u') {
            text += std::to_string(va_arg(arguments, std::size_t));
            c += 2;
        } else if (c[0] == '%' && c[1] == '%') {
            text += '%';
            ++c;
        } else {
            text += *c;
        }
    }
    return text;
}

}  // namespace

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }

void __throw_logic_error(const char* what) { zsetup::FailProgram(what); }
void __throw_domain_error(const char* what) { zsetup::FailProgram(what); }
void __throw_invalid_argument(const char* what) { zsetup::FailProgram(what); }
void __throw_length_error(const char* what) { zsetup::FailProgram(what); }
void __throw_out_of_range(const char* what) { zsetup::FailProgram(what); }
void __throw_runtime_error(const char* what) { zsetup::FailProgram(what); }
void __throw_range_error(const char* what) { zsetup::FailProgram(what); }
void __throw_overflow_error(const char* what) { zsetup::FailProgram(what); }
void __throw_underflow_error(const char* what) { zsetup::FailProgram(what); }

void __throw_out_of_range_fmt(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = Formatted(format, arguments);
    va_end(arguments);
    zsetup::FailProgram(text);
}

}  // namespace std
