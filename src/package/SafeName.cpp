#include "package/SafeName.h"

#include "support/CodePage.h"
#include "support/TextSearch.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Windows drops trailing dots and blanks of a component, so "..." and ". ." are a
// ".." step in disguise.
bool OnlyDotsAndBlanks(std::string_view component) {
    return component.find_first_not_of(". ") == std::string_view::npos;
}

// Windows opens the device for these names whatever extension follows.
bool NamesDevice(std::string_view component) {
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    const std::string upper = UpperCaseAscii(base);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
        upper == "CONOUT$")
        return true;
    if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) {
        // COM1..COM9 and the superscript digits 1, 2, 3 of the Latin code page.
        const unsigned char digit = static_cast<unsigned char>(upper[3]);
        return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
    }
    return false;
}

bool IsSafeComponent(std::string_view component) {
    if (component.empty()) return true; // "a\\b" is "a\b"
    return !OnlyDotsAndBlanks(component) && !NamesDevice(component);
}

} // namespace

bool IsSafeRecordName(std::string_view name) {
    if (name.empty() || IsSeparator(name[0])) return false;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < name.size()) {
            ++i; // the second byte of a double-byte character is no separator
        } else if (c == ':') {
            return false;
        } else if (IsSeparator(c)) {
            if (!IsSafeComponent(name.substr(start, i - start))) return false;
            start = i + 1;
        }
    }
    return IsSafeComponent(name.substr(start));
}
