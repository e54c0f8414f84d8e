/*
 * Converts a record's "|name|stamp|" text into its fields and back.
 */
#include "package/RecordHeader.h"

#include "support/Lists.h"
#include "support/Numbers.h"

RecordHeader ParseRecordHeader(std::string_view header) {
    RecordHeader result;
    std::string name = ListItem(header, 0);
    const auto stamp = ParseInt64(ListItem(header, 1));
    // The low 32 bits of the number: dates from 2044 on are stored as negative numbers.
    result.stamp = stamp ? static_cast<uint32_t>(*stamp) : 0;
    const size_t star = name.find('*');
    if (star != std::string::npos) {
        result.engineName = name;
        name.erase(star);
    } else if (header.find('*') != std::string_view::npos) {
        // A star outside the name item keeps the whole header text instead and leaves the name
        // uncut.
        result.engineName = std::string(header);
    }
    result.name = std::move(name);
    return result;
}

std::string ComposeRecordHeader(std::string_view name, uint32_t stamp) {
    std::string header = "|";
    header += name;
    header += '|';
    // The cast makes a stamp with its top bit set negative: 0x80000000 is written as -2147483648.
    header += DecimalText(static_cast<int32_t>(stamp));
    header += '|';
    return header;
}
