/*
 * Turns record names into UTF-8 for messages and for paths on disk; a name that does not convert
 * falls back to its own bytes, escaped for display but raw in a path.
 */
#include "RecordNames.h"

#include "package/FileInfoText.h"
#include "package/SafeName.h"

RecordNames::RecordNames(int codePage) {
    if (codePage != 0) toUtf8_ = std::make_unique<TextConverter>(codePage, kUtf8CodePage);
}

std::string RecordNames::Display(const std::string& recordName) {
    if (toUtf8_)
        if (const auto utf8 = toUtf8_->Convert(recordName)) return *utf8;
    return EscapedText(recordName);
}

std::string RecordNames::LocalPath(const std::string& recordName) {
    std::string path = recordName;
    if (toUtf8_)
        if (const auto utf8 = toUtf8_->Convert(recordName)) path = *utf8;
    // Comes after the conversion: in a double-byte code page such as 932 the byte 0x5C can be the
    // second half of a character, which replacing it earlier would break.
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::optional<std::string> RecordNames::SafeLocalPath(const std::string& recordName) {
    std::string path = LocalPath(recordName);
    if (!IsSafeUtf8Name(path)) return std::nullopt;
    // The very string that was checked is returned, so the caller need not convert the name again.
    return path;
}
