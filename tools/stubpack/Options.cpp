#include "Options.h"

#include "CodePageText.h"
#include "support/Numbers.h"
#include "support/TextSearch.h"

Outcome Options::Parse(int argc, char** argv, int first, const std::vector<OptionRule>& rules) {
    for (int i = first; i < argc; ++i) {
        const std::string argument = argv[i];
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
        if (!rule) return UsageError("unknown option " + name + " (see stubpack --help)");
        std::vector<std::string>& slot = values_[std::string(rule->name)];
        if (!rule->takesValue) {
            if (equals != std::string::npos) return UsageError(name + " takes no value");
            slot.emplace_back();
        } else if (equals != std::string::npos) {
            slot.push_back(argument.substr(equals + 1));
        } else if (i + 1 < argc) {
            slot.push_back(argv[++i]);
        } else {
            return UsageError(name + " needs a value");
        }
    }
    return std::nullopt;
}

std::string Options::Value(std::string_view name, std::string_view fallback) const {
    const auto found = values_.find(std::string(name));
    if (found == values_.end() || found->second.empty()) return std::string(fallback);
    return found->second.back();
}

const std::vector<std::string>& Options::Values(std::string_view name) const {
    static const std::vector<std::string> none;
    const auto found = values_.find(std::string(name));
    return found == values_.end() ? none : found->second;
}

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
    if (!value || *value <= 0 || static_cast<uint64_t>(*value) > (uint64_t{1} << 40) / unit)
        return false;
    size = static_cast<uint64_t>(*value) * unit;
    return true;
}

Outcome NamesCodePageOption(const Options& options, int& codePage) {
    const std::string text = options.Value("--names-codepage", "1252");
    if (UpperCaseAscii(text) == "RAW") {
        codePage = 0;
        return std::nullopt;
    }
    const auto value = ParseInt64(text);
    if (!value || *value <= 0 || *value > 65535 || !CodePageKnown(static_cast<int>(*value)))
        return UsageError("--names-codepage: unknown code page \"" + text +
                          "\" (a number, or raw)");
    codePage = static_cast<int>(*value);
    return std::nullopt;
}
