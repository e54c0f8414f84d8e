// List strings: a text whose first character is its separator and which ends
// with that character, as "|&OK|&Cancel|". Fields are numbered from 0.
#pragma once

#include <string>
#include <string_view>

// The text is an inline array, so that the program holds one copy of it: a literal
// would be copied into every file that uses the list.
alignas(1) inline constexpr char kDefaultButtonText[] = "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|";
inline constexpr std::string_view kDefaultButtonList{kDefaultButtonText,
                                                     sizeof(kDefaultButtonText) - 1};
inline constexpr std::string_view kDefaultCaptionList = "|Error|Attention|Confirm|";
// Field 0 is empty so that field m is month m.
inline constexpr std::string_view kMonthList = "||JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC|";
// Separators tried, in this order, when a list is rebuilt (the last one is byte 0xFF).
inline constexpr std::string_view kSeparatorCandidates = "|^!~@#$&*\xFF";

// Number of fields: 0 for an empty list or one whose last character differs from
// its first; otherwise the count of separators after the first one.
int ListCount(std::string_view list);

// Field `index`, or `defaultValue` when the list is empty, the index is negative or
// past the last complete field, or the field is empty. The list need not be closed.
std::string ListItem(std::string_view list, int index, std::string_view defaultValue = {});

// Rebuilds `list` with field `index` set to `value`, growing it with empty fields as
// needed. The separator of the result is the first candidate that occurs nowhere in
// the fields, so a value holding "|" turns the list into a "^" list. When the fields
// hold all ten candidates, further punctuation and then the bytes 0x80..0xFE are
// tried; when they hold every one of those too, `list` is left unchanged. A negative
// index, or one that would grow the list past 65536 fields, also leaves it unchanged.
void SetListItem(std::string& list, int index, std::string_view value);

// The separator a list rebuilt from fields takes (see SetListItem): the first
// candidate whose byte `used` does not mark, or -1 when it marks every one.
int FreeListSeparator(const bool (&used)[256]);

// Value of the entry NAME=VALUE (name matched case-insensitively; blanks after a
// separator and before "=" ignored). `notFoundDefault` when there is no such entry,
// `emptyDefault` when its value is empty.
std::string ListValue(std::string_view list, std::string_view name,
                      std::string_view notFoundDefault = {}, std::string_view emptyDefault = {});

// Text before the first `delimiter`, or `defaultValue` when it does not occur.
std::string TextBefore(std::string_view text, std::string_view delimiter,
                       std::string_view defaultValue = {});
// Text after the first `delimiter`, or the whole text when it does not occur.
std::string TextAfter(std::string_view text, std::string_view delimiter);
