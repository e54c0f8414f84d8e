#include "support/win/Registry.h"

#include <vector>

#include "support/win/Handles.h"

HKEY RootKeyHandle(RegistryRoot root) {
    // The root keys are negative 32-bit numbers widened to a pointer: on a 64-bit
    // system HKEY_LOCAL_MACHINE is 0xFFFFFFFF80000002, so go through LONG.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

std::string ReadRegistryValue(const std::string& path, const std::string& valueName,
                              const std::string& defaultValue, REGSAM view) {
    const RegistryKeyPath keyPath = SplitRegistryPath(path);
    HKEY opened = nullptr;
    if (RegOpenKeyExA(RootKeyHandle(keyPath.root), keyPath.subKey.c_str(), 0, KEY_READ | view,
                      &opened) != ERROR_SUCCESS)
        return defaultValue;
    const RegistryKey key(opened);
    std::vector<char> buffer(kRegistryValueLimit);
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return defaultValue;
    return RegistryDataText(
        type, std::string_view(buffer.data(), size < buffer.size() ? size : buffer.size()));
}
