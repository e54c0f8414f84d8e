#include "support/Switches.h"

#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

std::string CommandTailOf(std::string_view commandLine, std::string_view exePath) {
    // The program's path is removed only where the system puts it, at the start of
    // the line: the same path inside a switch value (/OriginExe="...") is data.
    std::string_view rest = commandLine;
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    if (!exePath.empty()) {
        const std::string quoted = Concat("\"", exePath, "\"");
        if (StartsWith(quoted, rest, true)) {
            rest.remove_prefix(quoted.size());
        } else if (StartsWith(exePath, rest, true) &&
                   (rest.size() == exePath.size() || IsBlank(rest[exePath.size()]))) {
            rest.remove_prefix(exePath.size());
        }
    }
    return Trim(rest);
}

std::string SwitchValueIn(std::string_view tail, std::string_view name) {
    const int found = PosText(name, tail);
    if (found == 0) return {};
    std::string_view rest = tail.substr(static_cast<size_t>(found) - 1 + name.size());
    // A switch with nothing after it is a flag that is set.
    if (rest.empty()) return std::string(kTrueText);
    if (rest.front() == '"') {
        rest.remove_prefix(1);
        return Trim(rest.substr(0, rest.find('"')));
    }
    rest = rest.substr(0, rest.find(' '));
    // Switches may follow one another without a blank: /WAIT=10/STOP=1.
    rest = rest.substr(0, rest.find('/'));
    return Trim(rest);
}

bool HasSwitchIn(std::string_view tail, std::string_view name) {
    return PosText(name, tail) != 0;
}

int64_t SwitchIntIn(std::string_view tail, std::string_view name, int64_t defaultValue) {
    const std::optional<int64_t> value = ParseInt64(SwitchValueIn(tail, name));
    return value ? *value : defaultValue;
}
