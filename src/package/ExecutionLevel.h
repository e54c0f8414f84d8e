// The rights that a program asks for as it starts: the level of the one
// requestedExecutionLevel tag in its application manifest (resource type 24, id 1).
// The kernel's manifest puts the level last in that tag and leaves blanks after it, so
// that a builder can write any of the three levels over it in the same bytes: nothing
// in the file moves, and only bytes of the manifest change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kAsInvoker = "asInvoker";
inline constexpr std::string_view kHighestAvailable = "highestAvailable";
inline constexpr std::string_view kRequireAdministrator = "requireAdministrator";

// Where bytes lie in a file's bytes; size 0 for none.
struct ByteSpan {
    size_t offset = 0;
    size_t size = 0;
};

// The process manifest of a program's bytes (PE32 or PE32+): resource 24/1 in its
// first language, found through the resource directory. None when the bytes are no
// program, have no such resource, or do not hold all of it.
ByteSpan FindProcessManifest(std::string_view image);

enum class LevelFieldStatus {
    Found,
    NoManifest,
    NoTag,       // the manifest has no requestedExecutionLevel tag
    SeveralTags, // it has more than one: which one counts is not ours to guess
    NoLevel,     // the tag has no level="..." attribute
};

// The tag's level attribute and the blanks after it, which a level may take; a blank
// that parts it from a following attribute is not counted.
struct LevelField {
    LevelFieldStatus status = LevelFieldStatus::NoManifest;
    size_t offset = 0;      // of `level="` in the image
    size_t room = 0;        // bytes from there that a level attribute may fill
    std::string_view level; // the level written there now (a view into the image)
};

LevelField FindLevelField(std::string_view image);

// Writes level="`level`" into the field, blanks filling the rest of its room. False,
// with the image unchanged, when there is no field or it has no room for `level`.
bool SetExecutionLevel(std::string& image, std::string_view level);
