// Whole-file reads and writes and host paths for the package tests under Wine.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace testfiles {

// A file of a host folder: Wine's drive Z: is the host's root.
inline std::string HostPath(const char* hostFolder, std::string_view name) {
    return std::string("Z:") + hostFolder + "/" + std::string(name);
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace testfiles
