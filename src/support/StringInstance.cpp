// The one copy of std::string's and std::string_view's members for the Windows
// programs (see the header).
// It is built without exceptions like the rest of the kernel, so it brings none of
// the library's exception machinery along, as the library's own copy would.
#include "support/StringInstance.h"

template class std::basic_string<char>;
template class std::basic_string_view<char>;
