/*
 * Copies pure ASCII text as it is and sends other text through a TextConverter opened for that one
 * call, with UTF-8 as one side of the conversion. The charset table stands apart from this and
 * converts nothing.
 */
#include "CodePageText.h"

bool IsAsciiText(std::string_view text) {
    // Unsigned matters: where char is signed, a byte such as 0xE9 would be negative and pass as
    // ASCII.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, int codePage, size_t* badAt) {
    // This succeeds even for a code page the system cannot convert, and leaves `badAt` unset;
    // CodePageKnown is the test for the code page itself.
    if (IsAsciiText(utf8)) return std::string(utf8);
    return TextConverter(kUtf8CodePage, codePage).Convert(utf8, badAt);
}

std::optional<std::string> CodePageToUtf8(std::string_view text, int codePage) {
    if (IsAsciiText(text)) return std::string(text);
    return TextConverter(codePage, kUtf8CodePage).Convert(text);
}

bool CodePageKnown(int codePage) {
    return TextConverter(kUtf8CodePage, codePage).IsOpen();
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
