// The options of one subcommand: "--name VALUE", "--name=VALUE", bare "--flag", and
// positional arguments.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ToolError.h"

struct OptionRule {
    std::string_view name;  // "--stub"
    std::string_view alias; // "-o", or empty
    bool takesValue;
};

class Options {
  public:
    // Parses argv[first..]; an unknown option or a missing value is a usage error.
    Outcome Parse(int argc, char** argv, int first, const std::vector<OptionRule>& rules);

    bool Has(std::string_view name) const { return values_.count(std::string(name)) != 0; }
    // The last value given, or `fallback`.
    std::string Value(std::string_view name, std::string_view fallback = {}) const;
    const std::vector<std::string>& Values(std::string_view name) const;
    const std::vector<std::string>& Positionals() const { return positionals_; }

  private:
    std::map<std::string, std::vector<std::string>> values_;
    std::vector<std::string> positionals_;
};

// A size such as 65536, 64K, 16M or 1G.
bool ParseSize(std::string_view text, uint64_t& size);

// --names-codepage: the code page of record names (default 1252), or 0 for "raw"
// (names kept as bytes).
Outcome NamesCodePageOption(const Options& options, int& codePage);
