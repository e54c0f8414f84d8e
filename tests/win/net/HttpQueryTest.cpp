#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "HttpTestKit.h"
#include "ProcessKit.h"
#include "net/win/HttpClient.h"
#include "net/win/InternetHandle.h"
#include "support/win/FileIO.h"

namespace {

// The exact text that Check404Page returns for a recognised page, with the URL put in unchanged.
std::string NotFoundPageText(const std::string& url) {
    return "<B>404 File Not Found...</B><P><P>URL:  " + url +
           ".<P><P>Please make sure the file is available and access is allowed to this file.";
}

// The whole answer to `url`, as a browser would get it.
std::string Fetch(const std::string& url) {
    // Declared before the request so that it is destroyed after it: the request handle belongs to
    // this session.
    InternetHandle internet(
        WinInet::InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
    InternetHandle request(
        WinInet::InternetOpenUrlA(internet.Get(), url.c_str(), nullptr, 0, 0, 0));
    std::string body;
    char buffer[4096];
    DWORD read = 0;
    // A successful read of 0 bytes marks the end of the body. A request that failed to open gives
    // an empty string, which the caller has to check for.
    while (request && WinInet::InternetReadFile(request.Get(), buffer, sizeof(buffer), &read) &&
           read > 0)
        body.append(buffer, read);
    return body;
}

// Whether the machine is connected is not known to the test, so it compares the two overloads with
// each other. The reason starts filled to show that it is cleared when the answer is true.
TEST(InternetConnected, BothFormsAgreeAndAReasonComesOnlyWithFalse) {
    std::string reason = "left over";
    const bool connected = InternetConnected(reason);
    EXPECT_EQ(InternetConnected(), connected);
    EXPECT_EQ(reason.empty(), connected) << reason;
}

TEST(HttpGetFileSize, IsTheAnnouncedSizeOrMinusOne) {
    const std::string tag = UniqueTag();
    ASSERT_TRUE(PutServerFile("size-" + tag + ".bin", Pattern(1234)));
    ASSERT_TRUE(PutServerFile("empty-" + tag + ".bin", ""));
    const struct {
        std::string url;
        int32_t size;
    } cases[] = {
        {ServerUrl() + "/size-" + tag + ".bin", 1234},
        {ServerUrl() + "/empty-" + tag + ".bin", 0},
        // Error answers carry a Content-Length of their own page: not the resource's.
        {ServerUrl() + "/missing-" + tag + ".bin", -1},
        {ServerUrl() + "/status500/size-" + tag + ".bin", -1},
        {OddServerUrl() + "/plain500/size-" + tag + ".bin", -1},
        {OddServerUrl() + "/nolength/size-" + tag + ".bin", -1},
        {OddServerUrl() + "/chunked/size-" + tag + ".bin", -1},
        {RefusedUrl(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTTP_GetFileSize(c.url, StopRequest()), c.size) << c.url;
}

// The upper 16 bits hold the date as (year - 1980) * 512 + month * 32 + day, the lower ones the
// time as hour * 2048 + minute * 32 + second / 2. For 5 March 2009, 13:04:59, the year part is 29
// and the seconds give 29, so the stamp is 0x3A65689D, the same as for 13:04:58. Seven bits for
// the year end the range at 2107. The third value in each SYSTEMTIME is the day of the week, not
// the day.
TEST(HttpLastModifiedStamp, IsTheServersTimeAsADosDateTime) {
    const struct {
        SYSTEMTIME time;
        uint32_t stamp;
    } cases[] = {
        {kServerTime, kServerStamp},
        {{2021, 6, 2, 15, 10, 20, 30, 0}, 0x52CF528F},
        // Odd seconds: a DOS time counts two-second steps.
        {{2009, 3, 4, 5, 13, 4, 59, 0}, 0x3A65689D},
        {{1980, 1, 2, 1, 0, 0, 0, 0}, 0x00210000},
        {{2107, 12, 6, 31, 23, 59, 58, 0}, 0xFF9FBF7D},
        // No DOS form.
        {{1979, 12, 1, 31, 23, 59, 58, 0}, 0},
        {{2108, 1, 0, 1, 0, 0, 0, 0}, 0},
    };
    InternetHandle internet(
        WinInet::InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
    ASSERT_TRUE(internet);
    for (const auto& c : cases) {
        // A fresh name gives each time its own URL, so an answer cached by WinINet for one case
        // cannot serve another.
        const std::string name = "stamp-" + UniqueTag() + ".bin";
        ASSERT_TRUE(PutServerFile(name, "stamped", c.time));
        const std::string url = ServerUrl() + "/" + name;
        InternetHandle request(
            WinInet::InternetOpenUrlA(internet.Get(), url.c_str(), nullptr, 0, 0, 0));
        ASSERT_TRUE(request);
        EXPECT_EQ(HttpLastModifiedStamp(request.Get()), c.stamp) << c.time.wYear;
    }
    // An answer without the header: nginx's own error page.
    const std::string missing = ServerUrl() + "/missing-" + UniqueTag();
    InternetHandle request(
        WinInet::InternetOpenUrlA(internet.Get(), missing.c_str(), nullptr, 0, 0, 0));
    ASSERT_TRUE(request);
    // A missing header gives the same 0 as a date outside the DOS range; the result does not tell
    // them apart.
    EXPECT_EQ(HttpLastModifiedStamp(request.Get()), 0u);
}

// A file that can be read decides alone, and content counts only without one. Of a file just the
// beginning is examined, while content is searched as a whole, so the same late page is missed in
// the file and found in the content.
TEST(Check404Page, RecognisesNginxsNotFoundPageInAFileOrInContent) {
    const ScratchFolder folder;
    const std::string url = ServerUrl() + "/missing-" + UniqueTag() + ".exe";
    const std::string page = Fetch(url);
    // Makes sure that the server's page has the expected form, since the cases below would mean
    // nothing with an empty or different page.
    ASSERT_NE(page.find("<title>404 Not Found</title>"), std::string::npos) << page;
    const std::string binary = Pattern(20000, 7);
    // The markers after the bytes that the check reads from a file.
    const std::string latePage = std::string(10000, 'x') + page;
    const std::string pageFile = folder.Path() + "page.html";
    const std::string binaryFile = folder.Path() + "Setup.exe";
    const std::string latePageFile = folder.Path() + "late.html";
    ASSERT_TRUE(WriteFileText(pageFile, page));
    ASSERT_TRUE(WriteFileText(binaryFile, binary));
    ASSERT_TRUE(WriteFileText(latePageFile, latePage));

    const struct {
        const char* what;
        std::string fileName;
        std::string content;
        bool notFound;
    } cases[] = {
        {"page in a file", pageFile, "", true},
        {"page as content", "", page, true},
        {"binary file, page as content: the file counts", binaryFile, page, false},
        {"missing file, page as content: the content counts", folder.Path() + "gone.exe", page,
         true},
        {"binary content", "", binary, false},
        {"page after 10000 bytes of a file", latePageFile, "", false},
        {"page after 10000 bytes of content", "", latePage, true},
    };
    // The last argument is what comes back unchanged when no page is recognised, so a caller can
    // pass the message it would otherwise show.
    for (const auto& c : cases)
        EXPECT_EQ(Check404Page(c.fileName, c.content, url, "Bad Secret Token!"),
                  c.notFound ? NotFoundPageText(url) : "Bad Secret Token!")
            << c.what;
}

} // namespace
