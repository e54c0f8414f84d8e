#include "net/win/WinInet.h"

#include "support/win/LibrarySearch.h"

namespace {

HMODULE g_library = nullptr;
// Null for the system's library (no writable pointer with a start value: such data
// takes a file block of its own).
const char* g_libraryName = nullptr;

// What the system's network code loads by name once WinINet connects (address lists,
// name resolution, and for HTTPS the security packages and certificates), loaded with
// the library (see PreloadSystemLibraries).
constexpr const char* kNetworkLibraries[] = {"iphlpapi.dll", "dnsapi.dll", "nsi.dll",
                                             "kerberos.dll", "msv1_0.dll", "secur32.dll",
                                             "crypt32.dll",  "bcrypt.dll"};

// One slot per bound function, empty until bound.
struct Slots {
    FARPROC internetGetConnectedState;
    FARPROC internetCloseHandle;
    FARPROC internetOpenA;
    FARPROC internetOpenUrlA;
    FARPROC httpQueryInfoA;
    FARPROC internetReadFile;
    FARPROC internetSetFilePointer;
    FARPROC internetSetOptionA;
    FARPROC internetConnectA;
    FARPROC httpOpenRequestA;
    FARPROC httpSendRequestA;
    FARPROC internetCrackUrlA;
    FARPROC internetCombineUrlA;
};
Slots g_slots = {};
// Threads that hold the library (HoldWinINet).
LONG g_holders = 0;

// The function of `slot`, bound now when it is still empty; null when it cannot be.
void* Bound(FARPROC& slot, const char* name) {
    // A failed look-up leaves the slot null, so the next call tries again; a filled slot skips the
    // look-up altogether.
    if (!slot) slot = LoadWinINetProc(name);
    return reinterpret_cast<void*>(slot);
}

} // namespace

FARPROC LoadWinINetProc(const char* name) {
    if (!g_library) {
        PreloadSystemLibraries(kNetworkLibraries,
                               sizeof(kNetworkLibraries) / sizeof(kNetworkLibraries[0]));
        g_library = LoadSystemLibrary(g_libraryName ? g_libraryName : "WinINet.dll");
    }
    if (!g_library) return nullptr;
    return GetProcAddress(g_library, name);
}

void HoldWinINet() {
    InterlockedIncrement(&g_holders);
}

void ReleaseWinINet() {
    InterlockedDecrement(&g_holders);
}

void UnloadWinINet() {
    // Only this thread starts holders: none can come between the look and the unload.
    if (g_holders > 0) return;
    if (g_library) FreeLibrary(g_library);
    g_library = nullptr;
    g_slots = {};
}

// Keeps the pointer, not a copy, so the text must outlive every later load. Null brings back the
// system's name.
void SetWinINetLibraryName(const char* name) {
    g_libraryName = name;
}

namespace WinInet {

BOOL InternetGetConnectedState(DWORD* flags, DWORD reserved) {
    using Proc = BOOL(WINAPI*)(DWORD*, DWORD);
    // The cast switches off type checking, so Proc has to repeat the system's signature and WINAPI
    // exactly; a wrong convention would unbalance the stack on 32-bit Windows.
    const auto proc = reinterpret_cast<Proc>(
        Bound(g_slots.internetGetConnectedState, "InternetGetConnectedState"));
    return proc ? proc(flags, reserved) : FALSE;
}

BOOL InternetCloseHandle(HINTERNET handle) {
    using Proc = BOOL(WINAPI*)(HINTERNET);
    const auto proc =
        reinterpret_cast<Proc>(Bound(g_slots.internetCloseHandle, "InternetCloseHandle"));
    return proc ? proc(handle) : FALSE;
}

HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy,
                        const char* proxyBypass, DWORD flags) {
    using Proc = HINTERNET(WINAPI*)(const char*, DWORD, const char*, const char*, DWORD);
    const auto proc = reinterpret_cast<Proc>(Bound(g_slots.internetOpenA, "InternetOpenA"));
    return proc ? proc(agent, accessType, proxy, proxyBypass, flags) : nullptr;
}

HINTERNET InternetOpenUrlA(HINTERNET internet, const char* url, const char* headers,
                           DWORD headersLength, DWORD flags, DWORD_PTR context) {
    using Proc = HINTERNET(WINAPI*)(HINTERNET, const char*, const char*, DWORD, DWORD, DWORD_PTR);
    const auto proc = reinterpret_cast<Proc>(Bound(g_slots.internetOpenUrlA, "InternetOpenUrlA"));
    return proc ? proc(internet, url, headers, headersLength, flags, context) : nullptr;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength,
                    DWORD* index) {
    using Proc = BOOL(WINAPI*)(HINTERNET, DWORD, void*, DWORD*, DWORD*);
    const auto proc = reinterpret_cast<Proc>(Bound(g_slots.httpQueryInfoA, "HttpQueryInfoA"));
    return proc ? proc(request, infoLevel, buffer, bufferLength, index) : FALSE;
}

BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
    using Proc = BOOL(WINAPI*)(HINTERNET, void*, DWORD, DWORD*);
    const auto proc = reinterpret_cast<Proc>(Bound(g_slots.internetReadFile, "InternetReadFile"));
    return proc ? proc(file, buffer, bytesToRead, bytesRead) : FALSE;
}

DWORD InternetSetFilePointer(HINTERNET file, LONG distance, LONG* distanceHigh, DWORD moveMethod,
                             DWORD_PTR context) {
    using Proc = DWORD(WINAPI*)(HINTERNET, LONG, LONG*, DWORD, DWORD_PTR);
    const auto proc =
        reinterpret_cast<Proc>(Bound(g_slots.internetSetFilePointer, "InternetSetFilePointer"));
    return proc ? proc(file, distance, distanceHigh, moveMethod, context) : 0;
}

BOOL InternetSetOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD bufferLength) {
    using Proc = BOOL(WINAPI*)(HINTERNET, DWORD, void*, DWORD);
    const auto proc =
        reinterpret_cast<Proc>(Bound(g_slots.internetSetOptionA, "InternetSetOptionA"));
    return proc ? proc(handle, option, buffer, bufferLength) : FALSE;
}

HINTERNET InternetConnectA(HINTERNET internet, const char* serverName, INTERNET_PORT serverPort,
                           const char* userName, const char* password, DWORD service, DWORD flags,
                           DWORD_PTR context) {
    using Proc = HINTERNET(WINAPI*)(HINTERNET, const char*, INTERNET_PORT, const char*, const char*,
                                    DWORD, DWORD, DWORD_PTR);
    const auto proc = reinterpret_cast<Proc>(Bound(g_slots.internetConnectA, "InternetConnectA"));
    return proc
               ? proc(internet, serverName, serverPort, userName, password, service, flags, context)
               : nullptr;
}

HINTERNET HttpOpenRequestA(HINTERNET connect, const char* verb, const char* objectName,
                           const char* version, const char* referrer, const char** acceptTypes,
                           DWORD flags, DWORD_PTR context) {
    using Proc = HINTERNET(WINAPI*)(HINTERNET, const char*, const char*, const char*, const char*,
                                    const char**, DWORD, DWORD_PTR);
    const auto proc = reinterpret_cast<Proc>(Bound(g_slots.httpOpenRequestA, "HttpOpenRequestA"));
    return proc ? proc(connect, verb, objectName, version, referrer, acceptTypes, flags, context)
                : nullptr;
}

BOOL HttpSendRequestA(HINTERNET request, const char* headers, DWORD headersLength, void* optional,
                      DWORD optionalLength) {
    using Proc = BOOL(WINAPI*)(HINTERNET, const char*, DWORD, void*, DWORD);
    const auto proc = reinterpret_cast<Proc>(Bound(g_slots.httpSendRequestA, "HttpSendRequestA"));
    return proc ? proc(request, headers, headersLength, optional, optionalLength) : FALSE;
}

BOOL InternetCrackUrlA(const char* url, DWORD urlLength, DWORD flags,
                       URL_COMPONENTSA* urlComponents) {
    using Proc = BOOL(WINAPI*)(const char*, DWORD, DWORD, URL_COMPONENTSA*);
    const auto proc = reinterpret_cast<Proc>(Bound(g_slots.internetCrackUrlA, "InternetCrackUrlA"));
    return proc ? proc(url, urlLength, flags, urlComponents) : FALSE;
}

BOOL InternetCombineUrlA(const char* baseUrl, const char* relativeUrl, char* buffer,
                         DWORD* bufferLength, DWORD flags) {
    using Proc = BOOL(WINAPI*)(const char*, const char*, char*, DWORD*, DWORD);
    const auto proc =
        reinterpret_cast<Proc>(Bound(g_slots.internetCombineUrlA, "InternetCombineUrlA"));
    return proc ? proc(baseUrl, relativeUrl, buffer, bufferLength, flags) : FALSE;
}

} // namespace WinInet
