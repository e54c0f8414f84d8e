// Reading registry values named by a path text. The program never writes the registry.
#pragma once

#include <windows.h>

#include <string>

#include "support/RegistryPath.h"

// The system's handle of a predefined root key.
HKEY RootKeyHandle(RegistryRoot root);

// Value `valueName` (empty: the key's default value) of the key `path` (see
// `SplitRegistryPath`) as text (see `RegistryDataText`); `defaultValue` when the key
// cannot be opened for reading or the value is missing or longer than
// kRegistryValueLimit bytes. `view` is added to the access asked for: KEY_WOW64_64KEY
// reads the system's own keys from a 32-bit program on 64-bit Windows.
std::string ReadRegistryValue(const std::string& path, const std::string& valueName,
                              const std::string& defaultValue, REGSAM view = 0);
