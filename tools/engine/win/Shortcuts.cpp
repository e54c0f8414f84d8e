#include "Shortcuts.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "WideText.h"

namespace {

// Releases a COM interface pointer once.
template <typename Interface> class ComPointer {
  public:
    ComPointer() = default;
    ~ComPointer() {
        if (pointer_) pointer_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }
    void** Out() { return reinterpret_cast<void**>(&pointer_); }

  private:
    Interface* pointer_ = nullptr;
};

} // namespace

ComSession::ComSession() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}

ComSession::~ComSession() {
    if (initialised_) CoUninitialize();
}

bool WriteShortcut(const std::string& linkPath, const ShortcutTarget& target) {
    ComPointer<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.Out())))
        return false;
    if (FAILED(link->SetPath(WideText(target.program).c_str())) ||
        FAILED(link->SetArguments(WideText(target.arguments).c_str())) ||
        FAILED(link->SetWorkingDirectory(WideText(target.startIn).c_str())) ||
        FAILED(link->SetDescription(WideText(target.description).c_str())))
        return false;
    ComPointer<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.Out()))) return false;
    return SUCCEEDED(file->Save(WideText(linkPath).c_str(), TRUE));
}
