// Which redirects a download follows: to http and https only, never from https back to
// plain http.
#include <gtest/gtest.h>

#include "net/Redirects.h"

namespace {

TEST(Redirects, OnlyTheStatusesThatNameTheResourcesPlace) {
    for (int status = 100; status < 600; ++status) {
        const bool redirect =
            status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        EXPECT_EQ(IsRedirectStatus(status), redirect) << status;
    }
}

TEST(Redirects, HttpAndHttpsOnlyAndNeverBackFromHttps) {
    const struct {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"http://a/x", "http://b:8080/y", true},
        {"http://a/x", "https://b/y", true},
        {"https://a/x", "https://b:444/y", true},
        {"https://a/x", "http://a/x", false}, // the same place, in the clear
        {"HTTPS://a/x", "http://b/y", false},
        {"https://a/x", "HTTPS://b/y", true},
        {"http://a/x", "HTTP://b/y", true},
        {"http://a/x", "ftp://a/x", false},
        {"http://a/x", "file:///C:/windows/win.ini", false},
        {"http://a/x", "javascript:alert(1)", false},
        {"http://a/x", "", false},           // no Location
        {"http://a/x", "/relative", false},  // not made absolute
        {"http://a/x", "httpx://a/", false},
        {"http://a/x", "http:/a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

} // namespace
