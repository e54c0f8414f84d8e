// linkprobe LINK.lnk
// Reads a shortcut back through the shell's own link object and prints what it holds:
//     PATH=<the file it starts>
//     ARGUMENTS=<its arguments>
//     FOLDER=<its working folder>
//     DESCRIPTION=<its description>
// Exits 0, 1 when the shortcut cannot be loaded, 2 on a wrong call.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

std::string Narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    return narrow;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: linkprobe LINK.lnk\n");
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    int result = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(argv[1], STGM_READ))) {
        wchar_t text[MAX_PATH * 4] = {};
        link->GetPath(text, MAX_PATH * 4, nullptr, SLGP_RAWPATH);
        std::printf("PATH=%s\n", Narrow(text).c_str());
        text[0] = 0;
        link->GetArguments(text, MAX_PATH * 4);
        std::printf("ARGUMENTS=%s\n", Narrow(text).c_str());
        text[0] = 0;
        link->GetWorkingDirectory(text, MAX_PATH * 4);
        std::printf("FOLDER=%s\n", Narrow(text).c_str());
        text[0] = 0;
        link->GetDescription(text, MAX_PATH * 4);
        std::printf("DESCRIPTION=%s\n", Narrow(text).c_str());
        result = 0;
    }
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    return result;
}
