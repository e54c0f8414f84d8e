// The header at the front of every file record's content: a "|" list of the file
// name and the stamp, followed by a byte 0 and the body. A "*" in the name marks the
// setup engine; text after the "*" is extra command-line text for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct RecordHeader {
    std::string name;       // relative to the target folder, without the "*" part
    std::string engineName; // the setup engine's name with its "*" and extra text; else empty
    uint32_t stamp = 0;     // DOS date (high 16 bits) and time (low 16 bits); 0 for none
};

RecordHeader ParseRecordHeader(std::string_view header);
// "|name|stamp|", the stamp as a signed decimal. `name` may carry "*" and extra text.
std::string ComposeRecordHeader(std::string_view name, uint32_t stamp);
