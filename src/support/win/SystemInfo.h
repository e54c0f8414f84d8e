// The program, its folders and the system it runs on.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Full path of the running program as the system reports it for its module.
const std::string& ExePath();
// Folder of `ExePath`; `withBackslash` as `SetTrailingBackslash`.
std::string ExeDir(bool withBackslash);
// The Windows folder, the system folder and the user's temporary folder (each at most
// 255 characters); empty (a lone backslash with `withBackslash`) when the system fails.
std::string WindowsDir(bool withBackslash);
std::string SystemDir(bool withBackslash);
std::string TempDir(bool withBackslash);

// Tells the portable core the lead bytes of the system's ANSI code page.
void UseSystemCodePage();

// Screen's vertical logical pixels per inch, read once and then cached.
int ScreenPixelsPerInch();
// points * ScreenPixelsPerInch / 72, rounded to the nearest integer.
int PointsToPixels(int points);

// The shell's default verb on `file` with `parameters`; true when the shell's
// result code is above 32.
bool ShellOpen(const std::string& file, const std::string& parameters, int showCommand);

// The program's icon resource.
inline constexpr char kMainIconName[] = "MainIcon";

// Address of `procName` exported by `library`, loaded from the system folder; null when
// the library does not load or lacks the function. `module` receives the library
// handle (null on failure) so that a caller that only probes can free it.
FARPROC GetLibraryProc(const char* library, const char* procName, HMODULE* module = nullptr);

// True on the NT platform family.
bool IsWindowsNT();
// True when the environment variable DVX holds exactly "586"; read once.
bool DeveloperMode();

// Caption of `window`, at most 1023 characters; empty for no window.
std::string WindowText(HWND window);
// X and Y that centre a box of the given size in the desktop work area.
POINT CenterInWorkArea(int width, int height);
