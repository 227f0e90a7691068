// How the standard library's containers, strings and functions fail, in the
// programs we ship, which are built without exception handling. libstdc++
// throws through the std::__throw_* functions, and its own definitions
// construct std::logic_error and its kin (whose text lives in the old-ABI
// string: some 45 KB linked for nothing) and bring the unwinder. Every one
// the programs call is defined here, so the library's objects holding them
// are never linked (were one pulled in, the link would fail on the doubled
// names). A string or a vector asked for what it cannot do, an empty function
// called or a bad cast is a program fault (FailProgram) with the library's
// own text; memory it cannot have goes to the new handler, as new's does.
#include <cstdarg>
#include <cstddef>
#include <new>
#include <string>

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

// Memory the library cannot have is memory that ran out: what the program's
// new handler says, as when new finds none.
[[noreturn]] void OutOfMemory(const char* what) {
    if (const std::new_handler handler = std::get_new_handler()) handler();
    zsetup::FailProgram(what);
}

}  // namespace

namespace std {

void __throw_bad_alloc() { OutOfMemory("std::bad_alloc"); }
void __throw_bad_array_new_length() { OutOfMemory("std::bad_array_new_length"); }
void __throw_bad_exception() { zsetup::FailProgram("std::bad_exception"); }
void __throw_bad_cast() { zsetup::FailProgram("std::bad_cast"); }
void __throw_bad_typeid() { zsetup::FailProgram("std::bad_typeid"); }
void __throw_bad_function_call() { zsetup::FailProgram("bad_function_call"); }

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
