// The narrow string's members, instantiated in the programs we ship. The
// library's headers declare std::string's instantiation extern, so every call
// would go to libstdc++'s string-inst.o, linked whole (33 KB on i686). Built
// here with the programs' own size flags, the link finds the members before
// the library's, and the programs' link-time optimisation keeps only those
// they call. The win32.size tests refuse a link that took string-inst.o all
// the same (for a function of the library's this class does not hold).
//
// The library's declaration that these members are defined elsewhere must not
// reach this file, or the inline ones it names would not be defined here.
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE 0
#include <string>

template class std::basic_string<char>;
