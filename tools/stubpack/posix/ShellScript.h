// A command for /bin/sh that takes a file's path as its argument.
#pragma once

#include <string>
#include <string_view>

// `command` with each "%1" in it made a reference to the script's first argument, in
// the form that expands to exactly that argument, as one word, where the "%1" stands:
// "${1}" in plain text, ${1} inside double quotes (so "%1.signed" stays one word) and
// '"${1}"' inside single quotes. Command substitutions ($( ) and backquotes) are plain
// text of their own, also inside double quotes. Run as `sh -c SCRIPT sh PATH`, the
// path is never read as script text.
std::string ShellScriptWithArgument(std::string_view command);
