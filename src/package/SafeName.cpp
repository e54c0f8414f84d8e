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

// The superscript digits 1, 2, 3 of the Latin code page, which Windows takes for
// device numbers; in UTF-8 each is 0xC2 and that byte.
bool IsSuperscriptDigit(unsigned char byte) {
    return byte == 0xB9 || byte == 0xB2 || byte == 0xB3;
}

// Windows opens the device for these names whatever extension follows.
bool NamesDevice(std::string_view component, bool utf8) {
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    const std::string upper = UpperCaseAscii(base);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
        upper == "CONOUT$")
        return true;
    if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
    const std::string_view number = std::string_view(upper).substr(3);
    if (number.size() == 1) {
        const unsigned char digit = static_cast<unsigned char>(number[0]);
        return (digit >= '1' && digit <= '9') || (!utf8 && IsSuperscriptDigit(digit));
    }
    return utf8 && number.size() == 2 && static_cast<unsigned char>(number[0]) == 0xC2 &&
           IsSuperscriptDigit(static_cast<unsigned char>(number[1]));
}

bool IsSafeComponent(std::string_view component, bool utf8) {
    if (component.empty()) return true; // "a\\b" is "a\b"
    return !OnlyDotsAndBlanks(component) && !NamesDevice(component, utf8);
}

bool IsSafeName(std::string_view name, bool utf8) {
    if (name.empty() || IsSeparator(name[0])) return false;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!utf8 && IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < name.size()) {
            ++i; // the second byte of a double-byte character is no separator
        } else if (c == ':') {
            return false;
        } else if (IsSeparator(c)) {
            if (!IsSafeComponent(name.substr(start, i - start), utf8)) return false;
            start = i + 1;
        }
    }
    return IsSafeComponent(name.substr(start), utf8);
}

} // namespace

bool IsSafeRecordName(std::string_view name) {
    return IsSafeName(name, false);
}

bool IsSafeUtf8Name(std::string_view name) {
    return IsSafeName(name, true);
}
