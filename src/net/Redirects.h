// Which redirects a download follows. The client follows them itself (WinINet's own
// following is off): under Wine, WinINet follows a redirect from https to plain http
// without a word, whatever INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP says.
#pragma once

#include <string_view>

// A chain of redirects longer than this is refused (a loop ends here).
inline constexpr int kMaxRedirects = 10;

// 301, 302, 303, 307 and 308: the answers whose Location names where the resource is.
bool IsRedirectStatus(int status);

// The hop from `from` to `to` (absolute URLs) may be taken: `to` is an http or https
// URL (the scheme in any case), and it is not plain http after `from` was https, so
// that a download that came to https never goes on over plain http.
bool RedirectAllowed(std::string_view from, std::string_view to);
