// Path texts. Backslash rules respect double-byte characters of the code page in use.
#pragma once

#include <string>
#include <string_view>

// A path of three or more characters loses one trailing backslash (unless it is the
// second byte of a double-byte character); then, with `add`, one backslash is appended.
std::string SetTrailingBackslash(std::string_view path, bool add);
// A lone backslash becomes empty; a longer path ending with a backslash (not the
// second byte of a double-byte character) loses it.
std::string StripTrailingBackslash(std::string_view path);
// Doubled backslashes reduced to one, except the leading pair of a network path, a
// pair right after the separator of a list of paths framed by that separator (any
// character but a backslash), and a pair at the very end. The second byte of a
// double-byte character is never taken for a backslash. `stripTrailing` then applies
// `StripTrailingBackslash`.
std::string CollapseBackslashes(std::string_view path, bool stripTrailing);
