// The Windows Internet API, bound at run time: the program does not import
// "WinINet.dll", so it starts and does its offline work on a system without it. The
// library is loaded from the system folder at the first call of any wrapper and
// stays loaded until `UnloadWinINet`.
//
// The wrappers live in namespace WinInet so that a call always goes through the
// binding: the system's declarations of the same names (wininet.h) would import the
// library.
#pragma once

#include <windows.h>
#include <wininet.h>

// The address of `name` in "WinINet.dll", loading the library first when it is not
// loaded; null when the library does not load or lacks the function. A failed load is
// tried again at the next call.
FARPROC LoadWinINetProc(const char* name);

// Frees the library and empties every function slot, so that nothing can call into a
// library that is gone; a later call of a wrapper loads it again.
void UnloadWinINet();

// A thread other than the caller's that calls into the library holds it from before
// its first call until after its last: `UnloadWinINet` then leaves the library and
// its bindings alone (a worker left to end at a network time-out may still be inside
// it when the program's loop ends).
void HoldWinINet();
void ReleaseWinINet();

// Test seam: the file name the binding loads ("WinINet.dll" until set). A name that
// does not exist shows the program as it runs on a system without the library. Takes
// effect at the next load: call `UnloadWinINet` first.
void SetWinINetLibraryName(const char* name);

// One wrapper per function, with the function's own arguments and result. Each binds
// its slot when it is empty; when the slot stays empty it returns 0 (FALSE, or no
// handle) without calling anything, the system's error code of the failed load or
// look-up left for `LastErrorText`.
namespace WinInet {

BOOL InternetGetConnectedState(DWORD* flags, DWORD reserved);
BOOL InternetCloseHandle(HINTERNET handle);
HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy,
                        const char* proxyBypass, DWORD flags);
HINTERNET InternetOpenUrlA(HINTERNET internet, const char* url, const char* headers,
                           DWORD headersLength, DWORD flags, DWORD_PTR context);
HINTERNET InternetConnectA(HINTERNET internet, const char* serverName, INTERNET_PORT serverPort,
                           const char* userName, const char* password, DWORD service, DWORD flags,
                           DWORD_PTR context);
HINTERNET HttpOpenRequestA(HINTERNET connect, const char* verb, const char* objectName,
                           const char* version, const char* referrer, const char** acceptTypes,
                           DWORD flags, DWORD_PTR context);
BOOL HttpSendRequestA(HINTERNET request, const char* headers, DWORD headersLength, void* optional,
                      DWORD optionalLength);
BOOL InternetCrackUrlA(const char* url, DWORD urlLength, DWORD flags,
                       URL_COMPONENTSA* urlComponents);
BOOL InternetCombineUrlA(const char* baseUrl, const char* relativeUrl, char* buffer,
                         DWORD* bufferLength, DWORD flags);
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength,
                    DWORD* index);
BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD bytesToRead, DWORD* bytesRead);
DWORD InternetSetFilePointer(HINTERNET file, LONG distance, LONG* distanceHigh, DWORD moveMethod,
                             DWORD_PTR context);
BOOL InternetSetOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD bufferLength);

} // namespace WinInet
