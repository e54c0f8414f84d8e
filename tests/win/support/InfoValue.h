// One value of the system's Windows information key (the registered owner and
// organisation) set or removed by a test, and put back as it was at the end. Tests
// that use it change what every program of the prefix reads: they run alone.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

inline constexpr const char* kInfoKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Sets or removes one value of the Windows information key; puts the old one back.
class InfoValue {
  public:
    explicit InfoValue(const char* name) : name_(name) {
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInfoKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
        char buffer[1024];
        DWORD size = sizeof(buffer);
        if (RegQueryValueExA(key_, name_, nullptr, &type_, reinterpret_cast<BYTE*>(buffer),
                             &size) == ERROR_SUCCESS)
            saved_ = std::string(buffer, size);
    }
    ~InfoValue() {
        if (saved_)
            RegSetValueExA(key_, name_, 0, type_, reinterpret_cast<const BYTE*>(saved_->data()),
                           static_cast<DWORD>(saved_->size()));
        else
            RegDeleteValueA(key_, name_);
        RegCloseKey(key_);
    }
    bool Opened() const { return key_ != nullptr; }
    bool Set(const std::string& text) {
        const std::string data = text + '\0';
        return RegSetValueExA(key_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                              static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    }
    bool Remove() {
        const LONG result = RegDeleteValueA(key_, name_);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }

  private:
    const char* name_;
    HKEY key_ = nullptr;
    DWORD type_ = REG_SZ;
    std::optional<std::string> saved_;
};
