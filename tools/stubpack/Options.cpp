#include "Options.h"

#include "CodePageText.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

Outcome Options::Parse(const std::vector<std::string>& arguments, size_t first,
                       const std::vector<OptionRule>& rules) {
    for (size_t i = first; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '-') {
            positionals_.push_back(argument);
            continue;
        }
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRule* rule = nullptr;
        for (const OptionRule& candidate : rules)
            if (name == candidate.name || (!candidate.alias.empty() && name == candidate.alias))
                rule = &candidate;
        if (!rule)
            return UsageError("unknown option " + name +
                              " (the command's --help lists its options)");
        std::vector<OptionValue>& slot = values_[std::string(rule->name)];
        if (!rule->takesValue) {
            bool on = true;
            if (equals != std::string::npos && !ParseSwitch(argument.substr(equals + 1), on))
                return UsageError(name + ": yes or no, not \"" + argument.substr(equals + 1) +
                                  "\"");
            slot.push_back({"", !on, ""});
        } else if (equals != std::string::npos) {
            slot.push_back({argument.substr(equals + 1), false, ""});
        } else if (i + 1 < arguments.size()) {
            slot.push_back({arguments[++i], false, ""});
        } else {
            return UsageError(name + " needs a value");
        }
    }
    return std::nullopt;
}

// The last entry decides: "--force --force=no" is off, and the reverse order is on.
bool Options::Has(std::string_view name) const {
    const auto found = values_.find(name);
    return found != values_.end() && !found->second.empty() && !found->second.back().off;
}

// The fallback serves for an option that is absent or switched off; one given with an empty value
// returns the empty string.
std::string Options::Value(std::string_view name, std::string_view fallback) const {
    if (!Has(name)) return std::string(fallback);
    return values_.find(name)->second.back().value;
}

std::vector<std::string> Options::Values(std::string_view name) const {
    std::vector<std::string> values;
    for (const OptionValue& entry : Entries(name))
        values.push_back(entry.value);
    return values;
}

std::vector<OptionValue> Options::Entries(std::string_view name) const {
    std::vector<OptionValue> entries;
    const auto found = values_.find(name);
    if (found != values_.end())
        for (const OptionValue& value : found->second)
            if (!value.off) entries.push_back(value);
    return entries;
}

// The prefix for an error message: the origin stored with the last entry, or the option's name
// when there is none, as for entries made by Parse.
std::string Options::Where(std::string_view name) const {
    const auto found = values_.find(name);
    if (found != values_.end() && !found->second.empty() && !found->second.back().origin.empty())
        return found->second.back().origin + ": ";
    return std::string(name) + ": ";
}

bool Options::FromProjectFile(std::string_view name) const {
    const auto found = values_.find(name);
    return found != values_.end() && !found->second.empty() && !found->second.back().origin.empty();
}

void Options::Add(std::string_view name, OptionValue value) {
    values_[std::string(name)].push_back(std::move(value));
}

// Lists are taken over whole or not at all, so one value in this object hides every default of
// that name.
void Options::Underlay(const Options& defaults) {
    for (const auto& [name, values] : defaults.values_)
        if (!values_.count(name)) values_[name] = values;
}

// Blanks around the word and letter case do not matter. For an unknown word the result is false
// and "on" keeps its value.
bool ParseSwitch(std::string_view text, bool& on) {
    const std::string upper = UpperCaseAscii(Trim(std::string(text)));
    for (const char* yes : {"YES", "TRUE", "ON", "1"})
        if (upper == yes) return on = true;
    for (const char* no : {"NO", "FALSE", "OFF", "0"})
        if (upper == no) {
            on = false;
            return true;
        }
    return false;
}

// Reads a positive count with an optional K, M or G in powers of 1024: "4M" gives 4 * 1048576 =
// 4194304. On failure size is left alone.
bool ParseSize(std::string_view text, uint64_t& size) {
    uint64_t unit = 1;
    if (!text.empty()) {
        switch (text.back()) {
        case 'k':
        case 'K':
            unit = 1u << 10;
            break;
        case 'm':
        case 'M':
            unit = 1u << 20;
            break;
        case 'g':
        case 'G':
            unit = 1u << 30;
            break;
        default:
            break;
        }
        if (unit != 1) text.remove_suffix(1);
    }
    const auto value = ParseInt64(text);
    // The limit is divided by the unit, so the product below cannot overflow. For G it is 2^40 /
    // 2^30 = 1024, which accepts "1024G" and refuses "1025G".
    if (!value || *value <= 0 || static_cast<uint64_t>(*value) > (uint64_t{1} << 40) / unit)
        return false;
    size = static_cast<uint64_t>(*value) * unit;
    return true;
}

// Gives 0 for "raw" and 1252 when the option is absent; a typed 0 is refused, so 0 always means
// raw to the caller.
Outcome NamesCodePageOption(const Options& options, int& codePage) {
    const std::string text = options.Value("--names-codepage", "1252");
    if (UpperCaseAscii(text) == "RAW") {
        codePage = 0;
        return std::nullopt;
    }
    const auto value = ParseInt64(text);
    if (!value || *value <= 0 || *value > 65535 || !CodePageKnown(static_cast<int>(*value)))
        return UsageError(options.Where("--names-codepage") + "unknown code page \"" + text +
                          "\" (a number, or raw)");
    codePage = static_cast<int>(*value);
    return std::nullopt;
}
