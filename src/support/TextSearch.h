// Searching and comparing texts. Positions are 1-based; 0 means not found.
// Case-insensitive means: the ASCII letters a to z compare as A to Z, every other
// byte compares exactly.
#pragma once

#include <string>
#include <string_view>

char UpperAscii(char c);
std::string UpperCaseAscii(std::string_view text);
// Leading and trailing characters with codes up to 32 removed.
std::string Trim(std::string_view text);

// First occurrence of `sub` in `text`, case-insensitive; 0 also for an empty `sub`.
int PosText(std::string_view sub, std::string_view text);
// First occurrence that begins at or after position `from` (case-sensitive);
// 0 when the text is shorter than `from` or nothing is found.
int PosFrom(std::string_view sub, std::string_view text, int from);
// `PosFrom` ignoring case.
int PosTextFrom(std::string_view sub, std::string_view text, int from);
// Last occurrence of `sub` in `text` (case-sensitive); 0 when none.
int LastPos(std::string_view sub, std::string_view text);

// True when `prefix` occurs at position 1; an empty prefix gives false.
bool StartsWith(std::string_view prefix, std::string_view text, bool ignoreCase);
// True when the last length(suffix) characters of `text` (all of it when shorter)
// equal `suffix`.
bool EndsWith(std::string_view suffix, std::string_view text, bool ignoreCase);
// Both trimmed, then compared case-insensitively.
bool SameTextTrimmed(std::string_view a, std::string_view b);
