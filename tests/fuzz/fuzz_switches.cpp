// The command tail and the switch parser on arbitrary command lines, program paths
// and switch names.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "support/Numbers.h"
#include "support/Switches.h"

namespace {

std::string Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return std::string(text);
}

// What a signed decimal is, by the standard library: an optional sign, then digits
// only, within 64 bits.
std::optional<int64_t> ReferenceInt(std::string_view text) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The switch rule spelled out: the first case-insensitive occurrence of the name;
// nothing after it is "TRUE"; a quote starts a value that runs to the next quote;
// otherwise the value ends at the first blank or "/".
std::string ReferenceValue(std::string_view tail, std::string_view name) {
    if (name.empty()) return {};
    const size_t at = Upper(tail).find(Upper(name));
    if (at == std::string::npos) return {};
    std::string_view rest = tail.substr(at + name.size());
    if (rest.empty()) return "TRUE";
    size_t end = 0;
    if (rest[0] == '"') {
        rest.remove_prefix(1);
        while (end < rest.size() && rest[end] != '"')
            ++end;
    } else {
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '/')
            ++end;
    }
    return Trimmed(rest.substr(0, end));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int form = input.ConsumeIntegralInRange(0, 2);
    const std::string exe = input.ConsumeRandomLengthString(32);
    const std::string name = input.ConsumeRandomLengthString(12);
    const std::string arguments = input.ConsumeRemainingBytesAsString();

    // The program part quoted, bare, or named otherwise (left to the arguments).
    const std::string program = form == 0 ? "\"" + exe + "\"" : form == 1 ? exe : "";
    const std::string line = program + arguments;
    const std::string tail = CommandTailOf(line, exe);
    FUZZ_CHECK(IsTrimmed(tail));
    FUZZ_CHECK(line.find(tail) != std::string::npos);
    const bool plainExe = !exe.empty() && exe.find('"') == std::string::npos &&
                          static_cast<unsigned char>(exe[0]) > 32;
    const bool separated = arguments.empty() || static_cast<unsigned char>(arguments[0]) <= 32;
    if (plainExe && (form == 0 || (form == 1 && separated))) FUZZ_CHECK(tail == Trimmed(arguments));
    FUZZ_CHECK(CommandTailOf(Upper(line), exe) == Upper(tail));

    const std::string value = SwitchValueIn(tail, name);
    FUZZ_CHECK(value == ReferenceValue(tail, name));
    FUZZ_CHECK(SwitchValueIn(arguments, name) == ReferenceValue(arguments, name));
    const bool has = HasSwitchIn(tail, name);
    if (!has) FUZZ_CHECK(value.empty());
    FUZZ_CHECK(IsTrimmed(value));
    if (value != "TRUE") FUZZ_CHECK(tail.find(value) != std::string::npos);
    FUZZ_CHECK(SwitchValueIn(tail, Upper(name)) == value);
    FUZZ_CHECK(HasSwitchIn(tail, Upper(name)) == has);

    const std::optional<int64_t> number = ParseInt64(value);
    FUZZ_CHECK(number == ReferenceInt(value));
    FUZZ_CHECK(SwitchIntIn(tail, name, -7) == number.value_or(-7));
    FUZZ_CHECK(ParseInt64(arguments) == ReferenceInt(arguments));
    return 0;
}
