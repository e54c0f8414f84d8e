// The trace lines of the HTTP client, as a debug viewer receives them. The viewer is
// a window of this thread: the trace's send reaches it directly.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "HttpTestKit.h"
#include "ProcessKit.h"
#include "net/win/HttpClient.h"
#include "support/StopRequest.h"
#include "support/win/DebugOutput.h"

namespace {

// The window procedure takes only messages whose wParam is this number, so lines sent under
// another source number do not mix into the expected text.
constexpr uint16_t kSource = 4713;

class TraceViewer {
  public:
    TraceViewer() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &TraceViewer::Procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kDebugViewerClass;
        RegisterClassA(&windowClass);
        current_ = this;
        window_ = CreateWindowExA(0, kDebugViewerClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        SetDebugSource(kSource);
    }
    // The window goes before its class because UnregisterClassA fails while a window of the class
    // still exists.
    ~TraceViewer() {
        SetDebugSource(1);
        DestroyWindow(window_);
        UnregisterClassA(kDebugViewerClass, GetModuleHandleA(nullptr));
        current_ = nullptr;
    }
    TraceViewer(const TraceViewer&) = delete;
    TraceViewer& operator=(const TraceViewer&) = delete;

    // FindWindowA may return a window of the same class that another process owns. The trace would
    // then go elsewhere, so the test goes on only if the search ends at this window.
    bool Running() const { return window_ && FindWindowA(kDebugViewerClass, nullptr) == window_; }
    // Everything received since the last call.
    std::string Take() {
        // The swap leaves text_ empty, so each expectation sees only what the call just before it
        // wrote.
        std::string text;
        text.swap(text_);
        return text;
    }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (current_ && message == DebugMessage() && wParam == kSource) {
            char text[256] = {};
            // The text travels as a global atom named by lParam. The returned length leaves out
            // the terminating zero and is 0 on failure, which appends nothing. Pieces are joined
            // in order of arrival.
            const UINT length =
                GlobalGetAtomNameA(static_cast<ATOM>(lParam), text, static_cast<int>(sizeof(text)));
            current_->text_.append(text, length);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // A window procedure gets no object pointer, so it finds the viewer here; hence one viewer at
    // a time.
    static TraceViewer* current_;
    HWND window_ = nullptr;
    std::string text_;
};

TraceViewer* TraceViewer::current_ = nullptr;

TEST(HttpTrace, SizeQueriesAndDownloadsWriteTheirLines) {
    ASSERT_FALSE(ServerUrl().empty())
        << "run through tests/harness/nginxhost.py run -- (ctest does)";
    TraceViewer viewer;
    ASSERT_TRUE(viewer.Running()) << "another viewer is open";
    const std::string name = "trace-" + UniqueTag() + ".bin";
    ASSERT_TRUE(PutServerFile(name, Pattern(500)));
    const std::string url = ServerUrl() + "/" + name;
    const std::string missing = ServerUrl() + "/missing-" + UniqueTag() + ".bin";
    const std::string pid = std::to_string(GetCurrentProcessId());

    EXPECT_EQ(HTTP_GetFileSize(url, StopRequest()), 500);
    EXPECT_EQ(viewer.Take(), "HTTP_GetFileSize=500  " + url + "\r\n");
    EXPECT_EQ(HTTP_GetFileSize(missing, StopRequest()), -1);
    EXPECT_EQ(viewer.Take(), "HTTP_GetFileSize=-1  " + missing + "\r\n");

    const ScratchFolder folder;
    std::string content;
    std::string error;
    HTTP_DownloadFile_Incremental(nullptr, url, folder.Path() + "Setup.exe", content, nullptr, 0,
                                  StopRequest(), kPacedReads, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(viewer.Take(), "HTTP_DownloadFile_Incremental FileSize=500  " + url + "\r\n");

    HTTP_DownloadFile_Incremental(nullptr, missing, "", content, nullptr, 0, StopRequest(),
                                  kPacedReads, error);
    EXPECT_EQ(viewer.Take(), "HTTP_DownloadFile_Incremental FileSize=-1  " + missing + "\r\n" +
                                 pid + " HTTP_DownloadFile_Incremental: " + error + "\r\n");

    const std::string refused = RefusedUrl();
    HTTP_DownloadFile_Incremental(nullptr, refused, "", content, nullptr, 0, StopRequest(),
                                  kPacedReads, error);
    EXPECT_EQ(viewer.Take(), pid + " HTTP_DownloadFile_Incremental: " +
                                 "Unable to open Internet Connection <P>URL: " + refused + "\r\n");
}

} // namespace
