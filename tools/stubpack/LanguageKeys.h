// The entries of a language section that the kernel reads: its texts with their
// built-in defaults, the button captions and the font settings, and where each one
// shows. "stubpack init" writes them all out; a language file is checked against them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LanguageKey {
    enum Kind { kText, kNumber, kButtons };
    const char* key;
    const char* defaultText; // as the kernel has it built in
    const char* shows;       // where the kernel shows it, or what it sets
    Kind kind = kText;
};

// In the order of a language file that "stubpack init" writes.
const std::vector<LanguageKey>& LanguageKeys();
// The entry of `key` (letter case ignored, as the kernel's lookup ignores it), or null.
const LanguageKey* FindLanguageKey(std::string_view key);
// Why the kernel cannot use `value` as it stands, said after the value ("is not a
// whole number: ..."), or empty.
std::string LanguageValueProblem(const LanguageKey& key, std::string_view value);
// The keys as a list for a message: "s0, s1, ... FontName".
std::string LanguageKeyNames();

// A language file with every entry, each with the kernel's own text (the product's
// name where that text names the kernel's built-in suite) and a comment that tells
// where it shows: what "stubpack init" writes.
std::string ExampleLanguageFile(const std::string& productName);
