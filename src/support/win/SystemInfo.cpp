#include "support/win/SystemInfo.h"

#include "support/CodePage.h"
#include "support/PathText.h"
#include "support/win/LibrarySearch.h"

namespace {

// The folder functions of the system write at most this many bytes with the zero.
constexpr UINT kFolderBufferSize = 256;

// `length` is the system's return value: the characters written without the zero, or the size
// needed when the buffer is too small. So 255 is a full result, while 0 or 300 means `buffer`
// holds no usable text and must not be read.
std::string FolderResult(const char* buffer, UINT length, bool withBackslash) {
    std::string folder =
        (length == 0 || length >= kFolderBufferSize) ? std::string() : std::string(buffer, length);
    return SetTrailingBackslash(folder, withBackslash);
}

int g_pixelsPerInch = 0;
enum class DeveloperState { Unread, Off, On };
DeveloperState g_developerMode = DeveloperState::Unread;

} // namespace

namespace {

std::string ModulePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A cut path reports the whole buffer size, so only a smaller length proves that the path
        // is complete; otherwise the buffer grows from 260 to 520, 1040 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

const std::string& ExePath() {
    // A program's file does not change while it runs: asked once, kept.
    static const std::string path = ModulePath();
    return path;
}

std::string ExeDir(bool withBackslash) {
    const std::string& path = ExePath();
    std::string::size_type slash = path.find_last_of("\\/:");
    // Keeps the separator: "C:\Tools\app.exe" gives "C:\Tools\", and the colon in the search set
    // turns "C:app.exe" into "C:".
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return SetTrailingBackslash(folder, withBackslash);
}

std::string WindowsDir(bool withBackslash) {
    char buffer[kFolderBufferSize];
    return FolderResult(buffer, GetWindowsDirectoryA(buffer, kFolderBufferSize), withBackslash);
}

std::string SystemDir(bool withBackslash) {
    char buffer[kFolderBufferSize];
    return FolderResult(buffer, GetSystemDirectoryA(buffer, kFolderBufferSize), withBackslash);
}

std::string TempDir(bool withBackslash) {
    char buffer[kFolderBufferSize];
    return FolderResult(buffer, GetTempPathA(kFolderBufferSize, buffer), withBackslash);
}

void UseSystemCodePage() {
    LeadByteTable table{};
    // The counter is an int because a BYTE would wrap from 255 to 0 and never end the loop.
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = IsDBCSLeadByte(static_cast<BYTE>(byte)) != FALSE;
    SetLeadBytes(table);
}

int ScreenPixelsPerInch() {
    // 0 stands for not yet read, so when no screen context could be had the next call tries again.
    if (g_pixelsPerInch == 0) {
        HDC screen = GetDC(nullptr);
        if (screen) {
            g_pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
            ReleaseDC(nullptr, screen);
        }
    }
    return g_pixelsPerInch;
}

int PointsToPixels(int points) {
    // At 96 pixels per inch, 10 points give 13 (from 13.33) and 11 points give 15 (from 14.67).
    return MulDiv(points, ScreenPixelsPerInch(), 72);
}

bool ShellOpen(const std::string& file, const std::string& parameters, int showCommand) {
    // Bound at run time: what the shell library needs is then loaded under the narrowed
    // library search, not at the program's start, before any code of ours has run.
    using ShellExecuteProc = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    const auto shellExecute = reinterpret_cast<ShellExecuteProc>(
        reinterpret_cast<void*>(GetLibraryProc("shell32.dll", "ShellExecuteA")));
    if (!shellExecute) return false;
    HINSTANCE result =
        shellExecute(GetDesktopWindow(), nullptr, file.c_str(),
                     parameters.empty() ? nullptr : parameters.c_str(), nullptr, showCommand);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

FARPROC GetLibraryProc(const char* library, const char* procName, HMODULE* module) {
    HMODULE handle = LoadSystemLibrary(library);
    // Old systems reported failure as a handle value of 32 or less.
    if (reinterpret_cast<UINT_PTR>(handle) <= 32) {
        if (module) *module = nullptr;
        return nullptr;
    }
    // Set before the export is looked up, so a caller whose function is missing still receives the
    // handle of the loaded library.
    if (module) *module = handle;
    return GetProcAddress(handle, procName);
}

bool IsWindowsNT() {
    OSVERSIONINFOA info{};
    // The system checks this size to tell which structure it was given, and the query fails
    // without it.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&info)) return false;
#pragma GCC diagnostic pop
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool DeveloperMode() {
    if (g_developerMode == DeveloperState::Unread) {
        char value[8] = {};
        DWORD length = GetEnvironmentVariableA("DVX", value, sizeof(value));
        // A value too long for the buffer returns the size it needs, and a missing one returns 0,
        // so a length of 3 means that exactly three characters were written.
        bool on = length == 3 && std::string_view(value, 3) == "586";
        g_developerMode = on ? DeveloperState::On : DeveloperState::Off;
    }
    return g_developerMode == DeveloperState::On;
}

std::string WindowText(HWND window) {
    if (!window) return {};
    char buffer[1024];
    int length = GetWindowTextA(window, buffer, sizeof(buffer));
    return length > 0 ? std::string(buffer, length) : std::string();
}

POINT CenterInWorkArea(int width, int height) {
    RECT work{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Adding the left and top edges keeps the box clear of a taskbar docked there: with a work
    // area from 60 to 1920, a width of 400 gives 60 + 1460 / 2 = 790.
    return POINT{work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2};
}
