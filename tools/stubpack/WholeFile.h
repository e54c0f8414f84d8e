// A small text file (a language source, a project file) read whole.
#pragma once

#include <string>

// False when the file cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, std::string& bytes);
