// Entry of the installer kernel.
//
// The kernel starts itself instead of through MinGW's start-up code: it reads its command
// line with GetCommandLineA and needs no argv, no TLS callbacks, no runtime relocations
// (the link refuses implicit imports of data, which would need them) and no exception
// filter of the C runtime, so that code stays out of the file. What it does need of a
// start-up is done here, in the same order on both architectures.
#include <windows.h>

#include <cstddef>
#include <cstdlib>

#include "kernel/StubMain.h"
#include "support/win/DebugOutput.h"
#include "support/win/LibrarySearch.h"
#include "support/win/SystemInfo.h"
#include "ui/win/SystemLanguage.h"
#include "ui/win/UiLibraries.h"

extern "C" {
// msvcrt: how the runtime reports its own fatal errors (abort) - a message box for GUI
// programs.
void __cdecl __set_app_type(int appType);
// The linker's list of the globals' constructors: -1, the constructors, 0.
extern void (*__CTOR_LIST__[])();
}

namespace {
constexpr int GuiApp = 2;

// Runs the constructors of the globals, the last in the list first, as MinGW's __main
// does; each registers the destructors of its globals with atexit. (__main would also
// register the list of destructor functions, .dtors, which nothing here has.)
void RunGlobalConstructors() {
    std::size_t count = 0;
    while (__CTOR_LIST__[count + 1])
        ++count;
    for (; count > 0; --count)
        __CTOR_LIST__[count]();
}
} // namespace

// The globals' destructors and those of function-local statics are registered here, in
// the table that msvcrt's exit() runs. (Like the entry below, it stays visible to code
// outside the kernel's whole-program link.)
extern "C" [[gnu::externally_visible]] int __cdecl atexit(void(__cdecl* function)()) {
    return _onexit(reinterpret_cast<_onexit_t>(function)) ? 0 : -1;
}

// Windows calls the entry with a stack aligned to 4 bytes only on i686; the code below it
// is compiled for 16.
extern "C" [[noreturn, gnu::force_align_arg_pointer, gnu::externally_visible]] void
WinMainCRTStartup() {
    // Before anything can load a DLL by name: none from the setup file's folder.
    RestrictLibrarySearch();
    __set_app_type(GuiApp);
    // The x87 unit in its default state (64-bit precision, exceptions masked).
    __asm__ __volatile__("fninit");
    RunGlobalConstructors();

    UseSystemCodePage();
    PreloadUiLibraries();
    // The language section of the package follows the user's locale.
    UseSystemLanguage();
    SetDebugSource(2);
    const uint32_t exitCode = StubMain();
    // The C runtime's exit runs the destructors of the globals and passes all 32 bits on
    // to ExitProcess.
    std::exit(static_cast<int>(exitCode));
}
