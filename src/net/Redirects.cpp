#include "net/Redirects.h"

#include "support/TextSearch.h"

namespace {

bool IsHttps(std::string_view url) {
    return StartsWith("https://", url, true);
}

} // namespace

bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool RedirectAllowed(std::string_view from, std::string_view to) {
    if (IsHttps(to)) return true;
    return StartsWith("http://", to, true) && !IsHttps(from);
}
