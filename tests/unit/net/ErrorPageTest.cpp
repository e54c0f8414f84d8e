// Recognising a server's error page in place of the expected file.
#include <gtest/gtest.h>

#include <string>

#include "net/ErrorPage.h"

using namespace std::string_literals;

namespace {

// Checks which contents IsErrorPage takes for an error page, and what Check404Content makes of
// that answer. The rows accept two forms: a title that has 404 before its end tag, or the html,
// head, title and title end markers in that order. Both go by the first occurrence of a marker, so
// a page can hold them all and still fail. Check404Content turns a match into a message with the
// URL and otherwise hands back the caller's default.
TEST(ErrorPage, Patterns) {
    // The title marker counts without its closing bracket, which is why attributes, or a 404
    // directly behind it, still match. The html marker includes its bracket, so a lang attribute
    // there rules out the second form.
    const struct {
        const char* what;
        // A std::string and not a pointer, because some rows contain zero bytes. Their s suffix
        // keeps what follows the first zero, where a C string would end.
        std::string content;
        bool expected;
    } cases[] = {
        {"nginx's 404 page",
         "<html>\r\n<head><title>404 Not Found</title></head>\r\n<body>\r\n<center><h1>404 Not "
         "Found</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n",
         true},
        {"a lower-case head without 404: the second form",
         "<html><head><title>Not Found</title></head><body>gone</body></html>", true},
        {"a title with 404 and no head: the first form", "<TITLE>Error 404</TITLE>", true},
        {"letters in any case", "<TiTlE>404</tItLe>", true},
        {"a title tag with attributes", "<title lang=\"en\">404</title>", true},
        {"markers that touch", "<TITLE404</TITLE>", true},
        {"zero bytes around the markers",
         "\0\0<title>\0"
         "404\0</title>\0"s,
         true},
        {"an unterminated first form", "<title>404", false},
        {"a title without 404 and no html tag", "<title>Welcome</title>", false},
        {"404 only before the title", "404 <title>Missing</title>", false},
        {"404 only after the title", "<title>Missing</title> 404", false},
        // The first occurrence of each marker counts: a later title with 404 does not
        // help when the first title has closed before the first 404.
        {"a second title with 404", "<title>ok</title><title>404</title>", false},
        {"the html tag with attributes", "<html lang=en><head><title>x</title></head>", false},
        {"head before html", "<head><html><title>x</title>", false},
        {"title before head", "<html><title>x</title><head>", false},
        {"the title closed before it opens", "<html><head></title><title>", false},
        {"no title", "<html><head></head><body>404</body></html>", false},
        {"a zero byte inside a marker", "<html><head><ti\0tle>404</title>"s, false},
        {"a package", "MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0PE\0\0 setup 404"s, false},
        {"nothing", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsErrorPage(c.content), c.expected) << c.what;
}

TEST(ErrorPage, MessageNamesTheUrlOrIsTheDefault) {
    const std::string url = "http://example.test/files/Setup.exe";
    EXPECT_EQ(Check404Content("<title>404</title>", url, "Bad Secret Token!"),
              "<B>404 File Not Found...</B><P><P>URL:  http://example.test/files/Setup.exe."
              "<P><P>Please make sure the file is available and access is allowed to this file.");
    // Content that is no error page gives back the third argument unchanged, whatever the URL.
    EXPECT_EQ(Check404Content("MZ\0\0"s, url, "Bad Secret Token!"), "Bad Secret Token!");
    EXPECT_EQ(Check404Content("", url, ""), "");
    // An empty URL does not suppress the message: the label is followed directly by the full stop.
    EXPECT_EQ(Check404Content("<title>404</title>", "", ""),
              "<B>404 File Not Found...</B><P><P>URL:  ."
              "<P><P>Please make sure the file is available and access is allowed to this file.");
}

} // namespace
