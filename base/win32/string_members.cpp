// The narrow string's members, instantiated in the programs we ship. The
// library's headers declare std::string's instantiation extern, so every call
// goes to libstdc++'s string-inst.o, linked whole (33 KB on i686). Built here
// with the programs' own size flags, the link finds the members before the
// library and they take 20 KB (all of them: GNU ld keeps every function with
// an unwind entry). They are the same headers' definitions, so nothing
// changes but what is linked.
#include <string>

template class std::basic_string<char>;
