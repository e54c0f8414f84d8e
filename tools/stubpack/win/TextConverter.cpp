// Code page conversions through the system's tables: UTF-16 in between.
#include <windows.h>

#include "CodePageText.h"

namespace {

// The UTF-16 form of `text`, or false when it is not valid in `codePage`.
bool ToWide(std::string_view text, int codePage, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    const int size = MultiByteToWideChar(static_cast<UINT>(codePage), MB_ERR_INVALID_CHARS,
                                         text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return false;
    wide.resize(static_cast<size_t>(size));
    return MultiByteToWideChar(static_cast<UINT>(codePage), MB_ERR_INVALID_CHARS, text.data(),
                               static_cast<int>(text.size()), wide.data(), size) == size;
}

// The text in `codePage`, or false when a character has no exact form there (no
// best-fit replacements: "é" does not become "e").
bool FromWide(std::wstring_view wide, int codePage, std::string& text) {
    text.clear();
    if (wide.empty()) return true;
    const bool utf8 = codePage == kUtf8CodePage;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* fallback = utf8 ? nullptr : &usedDefault;
    const int size =
        WideCharToMultiByte(static_cast<UINT>(codePage), flags, wide.data(),
                            static_cast<int>(wide.size()), nullptr, 0, nullptr, fallback);
    if (size <= 0 || usedDefault) return false;
    text.resize(static_cast<size_t>(size));
    WideCharToMultiByte(static_cast<UINT>(codePage), flags, wide.data(),
                        static_cast<int>(wide.size()), text.data(), size, nullptr, fallback);
    return !usedDefault;
}

bool Converts(std::string_view text, int from, int to, std::string& out) {
    std::wstring wide;
    return ToWide(text, from, wide) && FromWide(wide, to, out);
}

// The length of the character at `at`: a UTF-8 sequence, or one or two bytes of a
// code page with lead bytes.
size_t CharacterLength(std::string_view text, size_t at, int codePage) {
    const auto first = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    if (codePage == kUtf8CodePage) {
        while (at + length < text.size() &&
               (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
            ++length;
    } else if (IsDBCSLeadByteEx(static_cast<UINT>(codePage), first) && at + 1 < text.size()) {
        length = 2;
    }
    return length;
}

} // namespace

TextConverter::TextConverter(int fromCodePage, int toCodePage)
    : from_(fromCodePage), to_(toCodePage) {}

TextConverter::~TextConverter() = default;

bool TextConverter::IsOpen() const {
    for (const int codePage : {from_, to_})
        if (codePage != kUtf8CodePage && !IsValidCodePage(static_cast<UINT>(codePage)))
            return false;
    return true;
}

std::optional<std::string> TextConverter::Convert(std::string_view text, size_t* badAt) {
    if (!IsOpen()) return std::nullopt;
    if (IsAsciiText(text)) return std::string(text);
    std::string out;
    if (Converts(text, from_, to_, out)) return out;
    // The first character that does not convert on its own.
    if (badAt) {
        *badAt = 0;
        std::string ignored;
        for (size_t at = 0; at < text.size();) {
            const size_t length = CharacterLength(text, at, from_);
            if (!Converts(text.substr(at, length), from_, to_, ignored)) {
                *badAt = at;
                break;
            }
            at += length;
        }
    }
    return std::nullopt;
}
