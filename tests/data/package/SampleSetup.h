// What sample-setup.exe holds (made by make_sample.py): the records the native and
// the Windows tests expect when they walk it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sample {

inline constexpr std::string_view kSetupFile = "sample-setup.exe";
inline constexpr std::string_view kDescriptorText = "sample-setup.txt";
// 30 June 2009, 22:59:28 as a DOS date-time.
inline constexpr uint32_t kStamp = 987674478;

struct Record {
    std::string_view name;
    std::string_view engineName;
    size_t size;
    std::string_view start; // the body's first bytes
};

inline constexpr Record kRecords[] = {
    {"Setup.exe", "Setup.exe*/S", 16, "MZ sample engine"},
    {"Docs\\Caf\xE9.txt", "", 4, "caf\xE9"},
    {"Docs\\Read me.txt", "", 150000, "The quick brown fox"},
    {"empty.dat", "", 0, ""},
};

} // namespace sample
