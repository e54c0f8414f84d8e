// langprobe: what the kernel's language lookup makes of a package under the locale
// this program runs in. Prints the thread locale, its language name, and the texts
// and font settings that the package's chosen section gives.
//   langprobe PACKAGE
#include <windows.h>

#include <cstdio>
#include <string>

#include "package/FileInfo.h"
#include "support/win/SystemInfo.h"
#include "ui/PackageLanguage.h"
#include "ui/win/SystemLanguage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: langprobe PACKAGE\n");
        return 2;
    }
    UseSystemCodePage();
    UseSystemLanguage();
    const TGFileInfo package{std::string(argv[1])};
    std::printf("locale=0x%04lX\n", static_cast<unsigned long>(GetThreadLocale()));
    std::printf("codepage=%u\n", GetACP());
    std::printf("language=%s\n", SystemLanguageName().c_str());
    std::printf("s0=%s\n", LangString(package, "s0", "Zavrex Installation Suite").c_str());
    std::printf("s10=%s\n", LangString(package, "s10", "Downloading File...").c_str());
    std::printf("charset=%d\n", LangCharset(package));
    std::printf("fontsize=%d\n", LangFontSize(package));
    std::printf("fontname=%s\n", LangFontName(package).c_str());
    return 0;
}
