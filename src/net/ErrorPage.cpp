#include "net/ErrorPage.h"

#include <initializer_list>

#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

// True when every marker occurs and the first occurrence of each lies after the first
// occurrence of the one before it.
bool InOrder(std::string_view content, std::initializer_list<std::string_view> markers) {
    int previous = 0;
    for (const std::string_view marker : markers) {
        const int at = PosText(marker, content);
        if (at <= previous) return false;
        previous = at;
    }
    return true;
}

} // namespace

bool IsErrorPage(std::string_view content) {
    return InOrder(content, {"<TITLE", "404", "</TITLE>"}) ||
           InOrder(content, {"<HTML>", "<HEAD>", "<TITLE>", "</TITLE>"});
}

std::string Check404Content(std::string_view content, std::string_view url,
                            std::string_view defaultText) {
    if (!IsErrorPage(content)) return std::string(defaultText);
    return Concat(std::string_view("<B>404 File Not Found...</B><P><P>URL:  "), url, ".",
                  "<P><P>Please make sure the file is available and access is allowed to "
                  "this file.");
}
