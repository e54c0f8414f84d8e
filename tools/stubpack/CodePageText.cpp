#include "CodePageText.h"

#include <iconv.h>

#include <cerrno>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

} // namespace

TextConverter::TextConverter(const std::string& from, const std::string& to)
    : handle_(iconv_open(to.c_str(), from.c_str())) {}

TextConverter::~TextConverter() {
    if (IsOpen()) iconv_close(static_cast<iconv_t>(handle_));
}

bool TextConverter::IsOpen() const {
    return static_cast<iconv_t>(handle_) != kNoConverter;
}

std::optional<std::string> TextConverter::Convert(std::string_view text, size_t* badAt) {
    if (!IsOpen()) return std::nullopt;
    // Every encoding used here keeps ASCII as it is.
    if (IsAscii(text)) return std::string(text);
    const iconv_t converter = static_cast<iconv_t>(handle_);
    iconv(converter, nullptr, nullptr, nullptr, nullptr); // a fresh start for each text
    std::string result;
    std::string input(text);
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(buffer, sizeof buffer - outLeft);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            if (badAt) *badAt = static_cast<size_t>(in - input.data());
            return std::nullopt;
        }
    }
    return result;
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, int codePage, size_t* badAt) {
    if (IsAscii(utf8)) return std::string(utf8);
    return TextConverter("UTF-8", TextConverter::CodePageName(codePage)).Convert(utf8, badAt);
}

std::optional<std::string> CodePageToUtf8(std::string_view text, int codePage) {
    if (IsAscii(text)) return std::string(text);
    return TextConverter(TextConverter::CodePageName(codePage), "UTF-8").Convert(text);
}

bool CodePageKnown(int codePage) {
    return TextConverter("UTF-8", TextConverter::CodePageName(codePage)).IsOpen();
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
