#include "CodePageText.h"

#include <iconv.h>

#include <cerrno>

namespace {

std::optional<std::string> Convert(std::string_view text, const std::string& from,
                                   const std::string& to, size_t* badAt) {
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string result;
    std::string input(text);
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[4096];
    bool ok = true;
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            if (badAt) *badAt = static_cast<size_t>(in - input.data());
            break;
        }
    }
    iconv_close(converter);
    if (!ok) return std::nullopt;
    return result;
}

std::string IconvName(int codePage) {
    return "CP" + std::to_string(codePage);
}

} // namespace

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, int codePage, size_t* badAt) {
    return Convert(utf8, "UTF-8", IconvName(codePage), badAt);
}

std::optional<std::string> CodePageToUtf8(std::string_view text, int codePage) {
    return Convert(text, IconvName(codePage), "UTF-8", nullptr);
}

bool CodePageKnown(int codePage) {
    iconv_t converter = iconv_open(IconvName(codePage).c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(converter);
    return true;
}

int CodePageOfCharset(int charset) {
    switch (charset) {
    case 0: // ANSI
    case 1: // default
        return 1252;
    case 128:
        return 932; // Shift-JIS
    case 129:
        return 949; // Hangul
    case 130:
        return 1361; // Johab
    case 134:
        return 936; // GB2312
    case 136:
        return 950; // Big5
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Russian
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Eastern Europe
    default:
        return 0;
    }
}
