// The error-page check against a plain reference over an upper-cased copy, and
// unchanged by the case of the content's letters. The input is read as a string of
// tokens, so that the markers and their near misses come up often.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "net/ErrorPage.h"

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kTokens[] = {
    "<TITLE", "<title>", "</TITLE>", "</title", "404", "40",   "<HTML>", "<html",
    "<Head>", "<HEAD",   "<",        ">",       "/",   "\0"sv, "x",      " ",
};

bool InOrder(const std::string& upper, std::initializer_list<std::string_view> markers) {
    size_t previous = 0;
    bool any = false;
    for (const std::string_view marker : markers) {
        const size_t at = upper.find(marker);
        if (at == std::string::npos || (any && at <= previous)) return false;
        previous = at;
        any = true;
    }
    return true;
}

bool Reference(std::string_view content) {
    const std::string upper = Upper(content);
    return InOrder(upper, {"<TITLE", "404", "</TITLE>"}) ||
           InOrder(upper, {"<HTML>", "<HEAD>", "<TITLE>", "</TITLE>"});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string content;
    if (size > 0 && data[0] % 2 == 1) {
        // The bytes from 0x80 on name the tokens in turn; every other byte stands for
        // itself.
        for (size_t i = 1; i < size; ++i) {
            const size_t token = data[i] >= 0x80 ? data[i] - 0x80u : std::size(kTokens);
            if (token < std::size(kTokens))
                content += kTokens[token];
            else
                content += static_cast<char>(data[i]);
        }
    } else {
        content = AsText(data, size);
    }

    const bool page = IsErrorPage(content);
    FUZZ_CHECK(page == Reference(content));
    FUZZ_CHECK(IsErrorPage(Upper(content)) == page);

    const std::string text = Check404Content(content, "u", "d");
    FUZZ_CHECK(page ? text.starts_with("<B>404 File Not Found...</B><P><P>URL:  u.<P><P>")
                    : text == "d");
    return 0;
}
