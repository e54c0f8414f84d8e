// Conversions between UTF-8 and a Windows ANSI code page (through iconv on POSIX
// systems, posix/TextConverter.cpp, and the system's own tables on Windows,
// win/TextConverter.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The code page number of UTF-8.
inline constexpr int kUtf8CodePage = 65001;

// One conversion, opened once for many texts.
class TextConverter {
  public:
    // Code pages by number (1252, 932, kUtf8CodePage).
    TextConverter(int fromCodePage, int toCodePage);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    bool IsOpen() const;
    // Nothing when `text` is not valid in the source encoding or holds a character the
    // target lacks; `badAt` then receives its byte offset. Plain ASCII passes unchanged.
    std::optional<std::string> Convert(std::string_view text, size_t* badAt = nullptr);

  private:
    // Each system's converter uses its own: the iconv descriptor (POSIX), the code
    // pages (Windows).
    [[maybe_unused]] void* handle_ = nullptr;
    [[maybe_unused]] int from_;
    [[maybe_unused]] int to_;
};

// True when every byte is below 0x80: the same text in every code page used here.
bool IsAsciiText(std::string_view text);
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
