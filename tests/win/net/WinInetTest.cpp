#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "HttpTestKit.h"
#include "ProcessKit.h"
#include "net/win/HttpClient.h"
#include "net/win/InternetHandle.h"
#include "net/win/WinInet.h"
#include "support/StopRequest.h"
#include "support/win/SystemInfo.h"

namespace {

// GetModuleFileNameA returns the number of characters copied, so a failure (0) gives an empty
// string.
std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    return std::string(path, length);
}

TEST(WinInetBinding, LoadsTheLibraryFromTheSystemFolder) {
    // Drops a binding left by an earlier test, so that the next line really loads the library.
    UnloadWinINet();
    ASSERT_NE(LoadWinINetProc("InternetOpenA"), nullptr);
    EXPECT_EQ(LoadWinINetProc("NoSuchFunction"), nullptr);
    const HMODULE module = GetModuleHandleA("wininet.dll");
    ASSERT_NE(module, nullptr);
    // Windows paths ignore case, and the loader may report another spelling than SystemDir; the -1
    // lengths mean zero-terminated strings.
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ModulePath(module).c_str(), -1,
                             (SystemDir(true) + "wininet.dll").c_str(), -1),
              CSTR_EQUAL)
        << ModulePath(module);
}

TEST(WinInetBinding, ACopyBesideTheProgramIsNotLoaded) {
    // The library under a name that only the program's folder has: a setup file runs
    // from a downloads folder, where anyone may leave a DLL of the name it loads.
    const std::string name = "stub_wininet_" + UniqueTag() + ".dll";
    const std::string copy = ExeDir(true) + name;
    // The copy is a complete, working library, so a null result below comes from where it lies and
    // not from a broken file.
    ASSERT_TRUE(CopyFileA((SystemDir(true) + "wininet.dll").c_str(), copy.c_str(), FALSE));
    UnloadWinINet();
    SetWinINetLibraryName(name.c_str());
    const FARPROC proc = LoadWinINetProc("InternetOpenA");
    // Asked before the unload, which would otherwise hide a copy that had been loaded.
    const HMODULE module = GetModuleHandleA(name.c_str());
    SetWinINetLibraryName("WinINet.dll");
    // A DLL that is still loaded cannot be deleted, so the unload comes before DeleteFileA.
    UnloadWinINet();
    DeleteFileA(copy.c_str());
    EXPECT_EQ(proc, nullptr);
    EXPECT_EQ(module, nullptr);
}

TEST(WinInetBinding, WrappersCallTheLibraryAndBindAgainAfterAnUnload) {
    // The second round starts after an unload, so it passes only if the wrappers look their
    // functions up again instead of keeping old addresses.
    for (int round = 0; round < 2; ++round) {
        InternetHandle internet(
            WinInet::InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
        ASSERT_TRUE(internet) << "round " << round;
        const std::string url = ServerUrl() + "/missing-" + UniqueTag();
        InternetHandle request(
            WinInet::InternetOpenUrlA(internet.Get(), url.c_str(), nullptr, 0, 0, 0));
        ASSERT_TRUE(request) << url;
        // An HTTP error status still yields a valid request handle; the 404 has to be read from
        // it, and the error page is its body.
        EXPECT_EQ(HttpStatusOf(request.Get()), 404);
        char buffer[64];
        DWORD read = 0;
        EXPECT_TRUE(WinInet::InternetReadFile(request.Get(), buffer, sizeof(buffer), &read));
        EXPECT_GT(read, 0u);
        // The request is closed before the session it belongs to, and both before the library is
        // unloaded.
        request.Reset();
        internet.Reset();
        UnloadWinINet();
    }
}

// The program as it runs on a system without "WinINet.dll".
class WithoutWinINet : public testing::Test {
  protected:
    void SetUp() override {
        // Unloads first, so that the next call has to load by the new name.
        UnloadWinINet();
        SetWinINetLibraryName("NoWinINetHere.dll");
    }
    void TearDown() override {
        SetWinINetLibraryName("WinINet.dll");
        UnloadWinINet();
    }
};

TEST_F(WithoutWinINet, EveryWrapperReturnsZeroWithoutCallingAnything) {
    // Arguments with which the library's own functions would succeed, or fail with an
    // error of their own: only the failed load may speak.
    DWORD flags = 0;
    char buffer[16];
    DWORD length = sizeof(buffer);
    DWORD index = 0;
    const HINTERNET someHandle = reinterpret_cast<HINTERNET>(static_cast<UINT_PTR>(0xCC0));
    const struct {
        const char* name;
        std::function<UINT_PTR()> call;
    } wrappers[] = {
        {"InternetGetConnectedState",
         [&] { return static_cast<UINT_PTR>(WinInet::InternetGetConnectedState(&flags, 0)); }},
        {"InternetCloseHandle",
         [&] { return static_cast<UINT_PTR>(WinInet::InternetCloseHandle(someHandle)); }},
        {"InternetOpenA",
         [&] {
             return reinterpret_cast<UINT_PTR>(
                 WinInet::InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, "", nullptr, 0));
         }},
        {"InternetOpenUrlA",
         [&] {
             return reinterpret_cast<UINT_PTR>(
                 WinInet::InternetOpenUrlA(someHandle, "http://127.0.0.1/", nullptr, 0, 0, 0));
         }},
        {"HttpQueryInfoA",
         [&] {
             return static_cast<UINT_PTR>(WinInet::HttpQueryInfoA(
                 someHandle, HTTP_QUERY_STATUS_CODE, buffer, &length, &index));
         }},
        {"InternetReadFile",
         [&] {
             DWORD read = 0;
             return static_cast<UINT_PTR>(
                 WinInet::InternetReadFile(someHandle, buffer, sizeof(buffer), &read));
         }},
        {"InternetSetFilePointer",
         [&] {
             return static_cast<UINT_PTR>(
                 WinInet::InternetSetFilePointer(someHandle, 10, nullptr, FILE_BEGIN, 0));
         }},
        {"InternetSetOptionA",
         [&] {
             DWORD ms = 1000;
             return static_cast<UINT_PTR>(WinInet::InternetSetOptionA(
                 someHandle, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms)));
         }},
        {"InternetConnectA",
         [&] {
             return reinterpret_cast<UINT_PTR>(WinInet::InternetConnectA(
                 someHandle, "127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
         }},
        {"HttpOpenRequestA",
         [&] {
             return reinterpret_cast<UINT_PTR>(WinInet::HttpOpenRequestA(
                 someHandle, "HEAD", "/", nullptr, nullptr, nullptr, 0, 0));
         }},
        {"HttpSendRequestA",
         [&] {
             return static_cast<UINT_PTR>(
                 WinInet::HttpSendRequestA(someHandle, nullptr, 0, nullptr, 0));
         }},
        {"InternetCrackUrlA",
         [&] {
             URL_COMPONENTSA parts = {};
             parts.dwStructSize = sizeof(parts);
             return static_cast<UINT_PTR>(
                 WinInet::InternetCrackUrlA("http://127.0.0.1/", 0, 0, &parts));
         }},
        {"InternetCombineUrlA",
         [&] {
             DWORD size = sizeof(buffer);
             return static_cast<UINT_PTR>(WinInet::InternetCombineUrlA(
                 "http://127.0.0.1/a", "b", buffer, &size, ICU_NO_ENCODE));
         }},
    };
    for (const auto& wrapper : wrappers) {
        SetLastError(0);
        EXPECT_EQ(wrapper.call(), 0u) << wrapper.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << wrapper.name;
    }
    EXPECT_EQ(GetModuleHandleA("NoWinINetHere.dll"), nullptr);
}

TEST_F(WithoutWinINet, NothingConnectsAndNothingIsWritten) {
    std::string reason = "left over";
    EXPECT_FALSE(InternetConnected(reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(reason, "left over");
    EXPECT_FALSE(InternetConnected());

    const std::string url = ServerUrl() + "/present-" + UniqueTag() + ".bin";
    ASSERT_TRUE(PutServerFile(url.substr(url.rfind('/') + 1), Pattern(500)));
    HTTP_TouchUrl(url, StopRequest());
    EXPECT_EQ(HTTP_GetFileSize(url, StopRequest()), -1);

    const ScratchFolder folder;
    std::string content = "left over";
    std::string error;
    HTTP_DownloadFile_Incremental(nullptr, url, folder.Path() + "Setup.exe", content, nullptr, 0,
                                  StopRequest(), kPacedReads, error);
    EXPECT_EQ(error, "Unable to initialize \"WinINet.dll\"");
    EXPECT_EQ(content, "");
    EXPECT_TRUE(FilesIn(folder.Path()).empty());

    HTTP_DownloadFile_Incremental(nullptr, url, "", content, nullptr, 0, StopRequest(), kPacedReads,
                                  error);
    EXPECT_EQ(error, "Unable to initialize \"WinINet.dll\"");
    EXPECT_EQ(content, "");
}

TEST_F(WithoutWinINet, TheLoadIsTriedAgainAtTheNextCall) {
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl() + "/x", StopRequest()), -1);
    SetWinINetLibraryName("WinINet.dll");
    const std::string name = "again-" + UniqueTag() + ".bin";
    ASSERT_TRUE(PutServerFile(name, Pattern(321)));
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl() + "/" + name, StopRequest()), 321);
}

} // namespace
