#include "UninstallEntry.h"

#include <windows.h>

#include "../InstallRules.h"
#include "support/RegistryPath.h"
#include "support/win/Handles.h"
#include "support/win/Registry.h"

namespace {

bool SetText(HKEY key, const char* name, const std::string& value) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const char* name, uint32_t value) {
    const DWORD number = value;
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number) == ERROR_SUCCESS;
}

} // namespace

std::string UninstallKeyOf(InstallScope scope, const std::string& id) {
    return std::string(scope == InstallScope::Machine ? "HKLM\\" : "HKCU\\") + kUninstallKeyPath +
           "\\" + id;
}

bool MayWriteEntries(const std::string& key) {
    // The parent of every entry, opened as a writer would: the system's own answer,
    // whatever rights, groups or policies give it.
    HKEY opened = nullptr;
    if (RegCreateKeyExA(RootKeyHandle(SplitRegistryPath(key).root), kUninstallKeyPath, 0, nullptr,
                        0, KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

bool WriteUninstallEntry(const std::string& key, const UninstallValues& values) {
    const RegistryKeyPath path = SplitRegistryPath(key);
    HKEY opened = nullptr;
    if (RegCreateKeyExA(RootKeyHandle(path.root), path.subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return false;
    const RegistryKey entry(opened);
    bool written = SetText(entry.Get(), "DisplayName", values.displayName) &&
                   SetText(entry.Get(), "DisplayVersion", values.displayVersion) &&
                   SetText(entry.Get(), "DisplayIcon", values.displayIcon) &&
                   SetText(entry.Get(), "InstallLocation", values.installLocation) &&
                   SetText(entry.Get(), "UninstallString", values.uninstallString) &&
                   SetText(entry.Get(), "QuietUninstallString", values.quietUninstallString) &&
                   SetNumber(entry.Get(), "EstimatedSize", values.estimatedSizeKiB) &&
                   SetNumber(entry.Get(), "NoModify", 1) && SetNumber(entry.Get(), "NoRepair", 1);
    if (values.publisher.empty())
        RegDeleteValueA(entry.Get(), "Publisher"); // a publisher of an older version goes
    else
        written = SetText(entry.Get(), "Publisher", values.publisher) && written;
    return written;
}

bool DeleteUninstallEntry(const std::string& key) {
    const RegistryKeyPath path = SplitRegistryPath(key);
    const LONG result = RegDeleteKeyA(RootKeyHandle(path.root), path.subKey.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}
