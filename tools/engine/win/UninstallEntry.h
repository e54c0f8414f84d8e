// The product's entry in the system's list of installed programs: a key below
// Software\Microsoft\Windows\CurrentVersion\Uninstall of the user's root (a product for
// one user) or of the machine's (a product for every user).
#pragma once

#include <cstdint>
#include <string>

#include "../EngineSettings.h"

struct UninstallValues {
    std::string displayName;
    std::string displayVersion;
    std::string publisher;
    std::string displayIcon;
    std::string installLocation;
    std::string uninstallString;
    std::string quietUninstallString;
    uint32_t estimatedSizeKiB = 0;
};

// "HKCU\...\Uninstall\<id>" or "HKLM\...\Uninstall\<id>": how the installed list names
// the entry.
std::string UninstallKeyOf(InstallScope scope, const std::string& id);
// True when this process may write the entries of the root that `key` names: any
// process its user's, only one with administrator rights the machine's.
bool MayWriteEntries(const std::string& key);
// Writes the entry's values (NoModify and NoRepair set: there is nothing to modify or
// repair); true when every value was written.
bool WriteUninstallEntry(const std::string& key, const UninstallValues& values);
// Deletes the entry; true when it is gone.
bool DeleteUninstallEntry(const std::string& key);
