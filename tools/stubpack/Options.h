// The options of one subcommand: "--name VALUE", "--name=VALUE", bare "--flag" (also
// "--flag=yes" or "--flag=no"), and positional arguments. A build's options may also
// come from a project file; each value remembers where it was given, so that an error
// can name the place.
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

struct OptionValue {
    std::string value;
    bool off = false;   // a flag given as "no"
    std::string origin; // "FILE:LINE: KEY" for a value of a project file, else empty
};

class Options {
  public:
    // Parses arguments[first..]; an unknown option or a missing value is a usage error.
    Outcome Parse(const std::vector<std::string>& arguments, size_t first,
                  const std::vector<OptionRule>& rules);

    // A flag given as on, or a value given.
    bool Has(std::string_view name) const;
    // The last value given, or `fallback`.
    std::string Value(std::string_view name, std::string_view fallback = {}) const;
    std::vector<std::string> Values(std::string_view name) const;
    // The values with where each was given.
    std::vector<OptionValue> Entries(std::string_view name) const;
    const std::vector<std::string>& Positionals() const { return positionals_; }

    // Where the option's last value was given: "FILE:LINE: KEY: " for a project file's
    // value, "--name: " for the command line's.
    std::string Where(std::string_view name) const;
    // True when the option's value comes from a project file.
    bool FromProjectFile(std::string_view name) const;
    // Sets an option as a project file gives it (several values for a repeatable one).
    void Add(std::string_view name, OptionValue value);
    // Takes every option of `defaults` that was not given here: the command line
    // overrides the project file, a repeatable option as a whole.
    void Underlay(const Options& defaults);

  private:
    std::map<std::string, std::vector<OptionValue>, std::less<>> values_;
    std::vector<std::string> positionals_;
};

// "yes", "no" (also true/false, on/off, 1/0, any case) as a flag's value.
bool ParseSwitch(std::string_view text, bool& on);

// A size such as 65536, 64K, 16M or 1G.
bool ParseSize(std::string_view text, uint64_t& size);

// --names-codepage: the code page of record names (default 1252), or 0 for "raw"
// (names kept as bytes).
Outcome NamesCodePageOption(const Options& options, int& codePage);
