// A project file: the options of a build, kept in an INI file beside a product's
// sources. Each key is a build option without its dashes, in the section of its kind:
//
//   [package]        stub, files, output, engine, reproducible, level,
//                    execution-level, ... and the trailer's flags (activity-bar,
//                    creates-agent, ...)
//   [configuration]  update-url, info-file, agent-exe, token, run-hidden, update-key
//   [web]            web-url, web-file, web-token, web-pair, web-installer, ...
//   [languages]      lang (one line per language file)
//   [volumes]        volume-size, volumes, first-volume-001, cd-spanned, multi-volume
//   [sign]           finalize (one line per command)
//
// Lines are "key = value" (the value runs to the end of the line, blanks around it
// dropped, and one pair of quotes around all of it, except in a command); lines
// starting with ";" or "#" are comments. A switch is yes or no. Paths are relative to
// the file's folder. Sections and keys ignore letter case.
#pragma once

#include <string>
#include <vector>

#include "Options.h"
#include "ToolError.h"

// Reads the project file into `options`; an unknown section or key, a key given twice
// or a switch that is not yes or no is a usage error naming the file, line and key.
Outcome ReadProjectFile(const std::string& path, Options& options);
Outcome ParseProjectFile(const std::string& path, const std::string& text, Options& options);

// The build options and where a project file keeps them; the command line's rules
// are made from this table too.
struct ProjectKey {
    const char* section;
    const char* option; // "--stub"; the key is the name without the dashes
    bool takesValue;
    bool isPath;     // resolved against the project file's folder
    bool repeatable; // one line per value (--lang, --finalize)
    // For a value that cannot be empty: what the build takes without the line.
    const char* refusesEmpty = nullptr;
};
const std::vector<ProjectKey>& ProjectKeys();

// `value` without one pair of the same quotes (" or ') around all of it; a value that
// holds that quote inside as well is kept as it is ("a" "b").
std::string WithoutEnclosingQuotes(const std::string& value);

// The commented example that "stubpack init" writes.
std::string ExampleProjectFile();
