// Recognising a web server's error page that came back in place of the expected file.
#pragma once

#include <string>
#include <string_view>

// Bytes of a downloaded file that the check reads (from its start).
inline constexpr int kErrorPageProbeSize = 10000;
// The message of a downloaded file whose token does not match, when it is no error page.
alignas(1) inline constexpr char kBadTokenText[] = "Bad Secret Token!";

// True when `content` (any bytes, zero bytes included) looks like a server's error page.
// Each marker's first occurrence in the whole content is found, ignoring the case of
// ASCII letters, and the markers must be present with their first occurrences in order:
//   "<TITLE", then "404", then "</TITLE>"; or
//   "<HTML>", then "<HEAD>", then "<TITLE>", then "</TITLE>".
// By the second form any HTML page with that head counts: a package is never one.
bool IsErrorPage(std::string_view content);

// The message for a download of `url` whose content is `content`: the not-found text
// naming the URL when `IsErrorPage` (content), else `defaultText`.
std::string Check404Content(std::string_view content, std::string_view url,
                            std::string_view defaultText);
