#include "RecordNames.h"

#include "CodePageText.h"
#include "package/FileInfoText.h"

std::string DisplayName(const std::string& recordName, int codePage) {
    if (codePage != 0)
        if (const auto utf8 = CodePageToUtf8(recordName, codePage)) return *utf8;
    return EscapedText(recordName);
}

std::string LocalRelativePath(const std::string& recordName, int codePage) {
    std::string path = recordName;
    if (codePage != 0)
        if (const auto utf8 = CodePageToUtf8(recordName, codePage)) path = *utf8;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}
