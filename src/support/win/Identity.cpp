#include "support/win/Identity.h"

#include <windows.h>

#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "support/win/Registry.h"
#include "support/win/SystemInfo.h"

namespace {

// User and computer names are at most 255 characters.
constexpr DWORD kNameBufferSize = 256;

} // namespace

std::string LoggedUserName() {
    char buffer[kNameBufferSize];
    DWORD size = kNameBufferSize;
    if (!GetUserNameA(buffer, &size) || size == 0) return {};
    // The reported size counts the terminating zero.
    return Trim(std::string_view(buffer, size - 1));
}

std::string ComputerName() {
    char buffer[kNameBufferSize];
    DWORD size = kNameBufferSize;
    // Here the reported size leaves the terminating zero out.
    if (!GetComputerNameA(buffer, &size)) return {};
    return Trim(std::string_view(buffer, size < kNameBufferSize ? size : 0));
}

std::string WindowsInfoKey() {
    // One text for both keys: the NT family's holds " NT" after "Windows".
    constexpr std::string_view kKey =
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    constexpr size_t kNt = kKey.find(" NT");
    if (IsWindowsNT()) return std::string(kKey);
    return Concat(kKey.substr(0, kNt), kKey.substr(kNt + 3));
}

namespace {

// A value of the key of the registered owner, trimmed.
std::string ReadInfoValue(std::string_view name, const std::string& defaultValue) {
    return Trim(ReadRegistryValue(WindowsInfoKey(), std::string(name), defaultValue));
}

} // namespace

std::string RegisteredOwner() {
    return ReadInfoValue("RegisteredOwner", LoggedUserName());
}

std::string RegisteredOrganization() {
    return ReadInfoValue("RegisteredOrganization", std::string());
}

std::string AccountDomain(const std::string& accountName) {
    // The first call only learns the sizes of the security identifier and the domain.
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use;
    LookupAccountNameA(nullptr, accountName.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
    if (sidSize == 0 || domainSize == 0) return {};
    std::string sid(sidSize, '\0');
    std::string domain(domainSize, '\0');
    if (!LookupAccountNameA(nullptr, accountName.c_str(), sid.data(), &sidSize, domain.data(),
                            &domainSize, &use))
        return {};
    // On success the size leaves the terminating zero out.
    domain.resize(domainSize < domain.size() ? domainSize : 0);
    return domain;
}

std::string CurrentDomainName() {
    return AccountDomain(LoggedUserName());
}
