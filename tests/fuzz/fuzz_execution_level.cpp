// Any bytes read as a program: the manifest and the level field found lie inside them,
// and a level is written only into that field, where it reads back.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "package/ExecutionLevel.h"

// Searches the input for the manifest and its level field, then tries three levels, each on a
// fresh copy so that no write affects the next. A refused write must leave its copy untouched; an
// accepted one is searched again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string image(AsText(data, size));
    const ByteSpan span = FindProcessManifest(image);
    // The offset is checked first, so the subtraction cannot wrap as a sum of both might.
    FUZZ_CHECK(span.offset <= image.size() && span.size <= image.size() - span.offset);
    const LevelField field = FindLevelField(image);
    if (field.status == LevelFieldStatus::Found) {
        FUZZ_CHECK(field.offset >= span.offset &&
                   field.offset + field.room <= span.offset + span.size);
        FUZZ_CHECK(image.compare(field.offset, 7, "level=\"") == 0);
        // Seven characters of level=" and the closing quote make the 8.
        FUZZ_CHECK(field.room >= 8 + field.level.size());
    }
    for (std::string_view level : {kAsInvoker, kHighestAvailable, kRequireAdministrator}) {
        std::string written = image;
        const bool fits = SetExecutionLevel(written, level);
        FUZZ_CHECK(written.size() == image.size());
        // A level of 9 characters needs 17 bytes of room.
        FUZZ_CHECK(fits ==
                   (field.status == LevelFieldStatus::Found && 8 + level.size() <= field.room));
        if (!fits) {
            FUZZ_CHECK(written == image);
            continue;
        }
        // The equal sizes checked above keep written[i] in range.
        for (size_t i = 0; i < image.size(); ++i)
            FUZZ_CHECK(written[i] == image[i] ||
                       (i >= field.offset && i < field.offset + field.room));
        const LevelField again = FindLevelField(written);
        FUZZ_CHECK(again.status == LevelFieldStatus::Found && again.offset == field.offset);
        FUZZ_CHECK(again.level == level && again.room <= field.room);
    }
    return 0;
}
