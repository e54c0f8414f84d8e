// Conversions between UTF-8 and a Windows ANSI code page (through the C library's iconv).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// One conversion, opened once for many texts.
class TextConverter {
  public:
    // Encodings by iconv name ("UTF-8", "CP1252").
    TextConverter(const std::string& from, const std::string& to);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    bool IsOpen() const;
    // Nothing when `text` is not valid in the source encoding or holds a character the
    // target lacks; `badAt` then receives its byte offset. Plain ASCII passes unchanged.
    std::optional<std::string> Convert(std::string_view text, size_t* badAt = nullptr);
    static std::string CodePageName(int codePage) { return "CP" + std::to_string(codePage); }

  private:
    void* handle_;
};

// The text in code page `codePage` (1252, 932, ...), or nothing when it holds invalid
// UTF-8 or a character the code page lacks. `badAt` receives the byte offset of the
// first such character.
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, int codePage,
                                          size_t* badAt = nullptr);
// The text of code page `codePage` as UTF-8, or nothing when it is not valid there.
std::optional<std::string> CodePageToUtf8(std::string_view text, int codePage);
// True when the system can convert this code page.
bool CodePageKnown(int codePage);
// The ANSI code page of a Windows character-set number (0 ANSI: 1252, 204 Russian:
// 1251, 128 Shift-JIS: 932, ...); 0 for a number without one.
int CodePageOfCharset(int charset);
