// The narrow string's members, instantiated in the programs we ship. The
// library's headers declare std::string's instantiation extern, so every call
// goes to libstdc++'s string-inst.o, which is linked whole (33 KB on i686):
// it was not built with a section per function. Instantiated here, in a
// section each, the link finds the members before the library and keeps only
// those called. They are the same headers' definitions, so nothing changes
// but what is linked.
#include <string>

template class std::basic_string<char>;
