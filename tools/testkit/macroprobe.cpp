// macroprobe: the path macros as this machine expands them for this program. Prints
// each TEXT expanded, one line each, in the system's code page. The command line may
// also carry the kernel's "/OriginExe=" switch, which is not a text.
//   macroprobe [/OriginExe=PATH] TEXT...
#include <cstdio>
#include <string>

#include "paths/win/MachineMacros.h"
#include "support/TextSearch.h"
#include "support/win/SystemInfo.h"

int main(int argc, char** argv) {
    UseSystemCodePage();
    for (int i = 1; i < argc; ++i) {
        if (StartsWith("/OriginExe=", argv[i], true)) continue;
        const std::string expanded = ExpandMacros(argv[i]);
        std::fwrite(expanded.data(), 1, expanded.size(), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}
