// ListCount and ListItem read any bytes as a list: every complete field reads back as
// the bytes between its separators, and nothing after the last separator is a field.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "support/Lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view list = AsText(data, size);
    const int count = ListCount(list);
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(ListItem(list, -1, "D") == "D");
    if (list.empty()) {
        FUZZ_CHECK(count == 0);
        FUZZ_CHECK(ListItem(list, 0, "D") == "D");
        return 0;
    }

    const char separator = list[0];
    int complete = 0;
    for (size_t i = 1; i < size; ++i)
        complete += list[i] == separator;
    FUZZ_CHECK(count == (list.back() == separator ? complete : 0));

    // Each field as the bytes between two separators. ListItem is read for the first
    // fields and the last ones (all of them would cost quadratic time on long inputs).
    std::vector<std::string> fields;
    for (size_t from = 1, i = 1; i < size; ++i) {
        if (list[i] != separator) continue;
        fields.emplace_back(list.substr(from, i - from));
        from = i + 1;
    }
    for (int i = 0; i < complete; ++i) {
        if (i >= 64 && i < complete - 8) continue;
        const std::string& field = fields[static_cast<size_t>(i)];
        FUZZ_CHECK(ListItem(list, i) == field);
        FUZZ_CHECK(ListItem(list, i, "D") == (field.empty() ? "D" : field));
    }
    // Text after the last separator is no field.
    FUZZ_CHECK(ListItem(list, complete, "D") == "D");
    FUZZ_CHECK(ListItem(list, complete + 1000, "D") == "D");
    return 0;
}
