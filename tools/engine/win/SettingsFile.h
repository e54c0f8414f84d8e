// Reading the engine's settings file (see EngineSettings.h) through the system's INI
// functions.
#pragma once

#include <string>

#include "../EngineSettings.h"

// Reads `path` into `settings`, the folder with its macros expanded on this machine.
// Empty, or what is wrong with a value that cannot be read (naming its key); what the
// values mean together is SettingsFault's to check.
std::string ReadSettingsFile(const std::string& path, EngineSettings& settings);
