// Editing texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Texts made of parts: Concat("record ", number, ": ", cause) is a new text,
// Append(text, "DEL ", program, "\r\n") adds to one. A part is a text, a string view,
// a C string or a character; each is added in place, where a chain of + makes and frees
// a text at every step, which costs the kernel much more code.
template <typename... Parts> void Append(std::string& text, const Parts&... parts) {
    ((text += parts), ...);
}
template <typename First, typename... Parts>
std::string Concat(First&& first, const Parts&... parts) {
    std::string text(std::forward<First>(first));
    Append(text, parts...);
    return text;
}

// Every occurrence of `pattern`, taken left to right without overlap, replaced once;
// inserted text is never matched again. An empty pattern never occurs.
std::string ReplaceAll(std::string_view text, std::string_view pattern,
                       std::string_view replacement);
// The same with case-insensitive matching; unmatched text keeps its case.
std::string ReplaceAllText(std::string_view text, std::string_view pattern,
                           std::string_view replacement);
std::string ReplaceChar(std::string_view text, char from, char to);

// A text of exactly one `quote` becomes empty. A text of two or more characters that
// starts and ends with `quote` (any such text when `force` is set) loses its leading
// and then its trailing quotes: all consecutive ones, or one at each end with `onlyOne`.
std::string StripQuotes(std::string_view text, char quote, bool force, bool onlyOne);
// Trimmed, then `StripQuotes` with the double quote.
std::string Unquote(std::string_view text, bool force = false);
std::string ReverseText(std::string_view text);
// "\\n" and "\\t" (two backslashes, then n or t) become CR LF and tab; then "<P>"
// and "<T>", in any case, become CR LF and tab.
std::string ExpandEscapes(std::string_view text);
// `text` preceded by width - length(text) copies of `fill`.
std::string PadLeft(std::string_view text, int width, char fill);
// Decimal text of `number` preceded by zeros up to `width`; never cut. A minus sign
// comes first and counts in the width ("-05" for -5 and width 3).
std::string ZeroPad(int64_t number, int width);
