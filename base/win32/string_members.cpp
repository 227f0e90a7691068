// The narrow string's members, instantiated in the programs we ship. The
// library's headers declare std::string's instantiation extern, so every call
// goes to libstdc++'s string-inst.o, linked whole (33 KB on i686). Built here
// with the programs' own size flags, the link finds the members before the
// library's. Only the members the programs call are instantiated: GNU ld keeps
// every function that has an unwind entry, so the class's whole instantiation
// would keep all of them (20 KB where these take 7). A member missing here
// brings string-inst.o back, which the win32.size tests refuse; add it below.
//
// The library's declaration that these members are defined elsewhere must not
// reach this file, or the inline ones it names would not be defined here.
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE 0
#include <string>

using String = std::string;
using Size = String::size_type;

template String::basic_string(const String&);
template String::basic_string(const String&, Size, Size);
template String::basic_string(String&&) noexcept;
template void String::_M_construct(Size, char);
template String::pointer String::_M_create(Size&, Size);
template void String::_M_dispose();
template void String::_M_destroy(Size);
template void String::_M_assign(const String&);
template void String::_M_mutate(Size, Size, const char*, Size);
template void String::_M_erase(Size, Size);
template String& String::_M_replace(Size, Size, const char*, Size);
template String& String::_M_replace_aux(Size, Size, Size, char);
template String& String::_M_append(const char*, Size);
template Size String::_M_check(Size, const char*) const;
template void String::_M_check_length(Size, Size, const char*) const;
template bool String::_M_disjunct(const char*) const noexcept;
template void String::_S_copy(char*, const char*, Size);
template void String::_S_move(char*, const char*, Size);
template void String::_S_assign(char*, Size, char);
template int String::_S_compare(Size, Size) noexcept;
template void String::reserve(Size);
template void String::swap(String&) noexcept;
template void String::push_back(char);
template void String::pop_back() noexcept;
template String& String::append(const String&);
template String& String::append(const char*);
template String& String::append(const char*, Size);
template String& String::append(Size, char);
template String& String::insert(Size, const String&);
template String& String::insert(Size, const char*);
template String& String::replace(Size, Size, const char*, Size);
template String String::substr(Size, Size) const;
template Size String::find(char, Size) const noexcept;
template Size String::find_first_not_of(char, Size) const noexcept;
template Size String::rfind(const String&, Size) const noexcept;
template Size String::rfind(const char*, Size) const noexcept;
template Size String::rfind(const char*, Size, Size) const noexcept;
template int String::compare(const String&) const;
template int String::compare(const char*) const;
template int String::compare(Size, Size, const char*) const;
template int String::compare(Size, Size, const String&) const;

namespace zsetup {

// Two overloads of _S_copy_chars share their name with a member template, so
// no explicit instantiation can name them; an address taken in a template
// argument, where access is not checked, defines them instead. The holder has
// external linkage, or the compiler drops it and the address with it.
template <auto function>
struct DefinedHere {
    static inline const auto address = function;
};

}  // namespace zsetup

template struct zsetup::DefinedHere<static_cast<void (*)(char*, const char*, const char*) noexcept>(
    &String::_S_copy_chars)>;
template struct zsetup::DefinedHere<static_cast<void (*)(char*, char*, char*) noexcept>(&String::_S_copy_chars)>;
