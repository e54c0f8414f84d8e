#include "posix/ShellScript.h"

namespace {

// What the text at a point of the script is inside of: plain text (the script's own,
// or that of a command substitution or subshell), double quotes, single quotes,
// backquotes.
constexpr char kPlain = ' ';
constexpr char kSubstitution = '(';
constexpr char kDouble = '"';
constexpr char kSingle = '\'';
constexpr char kBackquote = '`';

const char* ArgumentIn(char context) {
    switch (context) {
    case kDouble:
        return "${1}";
    case kSingle:
        return "'\"${1}\"'";
    default:
        return "\"${1}\"";
    }
}

} // namespace

std::string ShellScriptWithArgument(std::string_view command) {
    std::string script;
    std::string contexts(1, kPlain); // innermost last
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        const char context = contexts.back();
        if (command.compare(i, 2, "%1") == 0) {
            script += ArgumentIn(context);
            ++i;
            continue;
        }
        if (context == kSingle) {
            script += c;
            if (c == '\'') contexts.pop_back();
            continue;
        }
        // A backslash takes the next character as it is; one before "%1" would take the
        // reference's first character, and goes.
        if (c == '\\' && command.compare(i + 1, 2, "%1") == 0) continue;
        script += c;
        if (c == '\\' && i + 1 < command.size()) {
            script += command[++i];
            continue;
        }
        if (c == '$' && i + 1 < command.size() && command[i + 1] == '(') {
            script += command[++i];
            contexts += kSubstitution;
        } else if (c == '`') {
            if (context == kBackquote)
                contexts.pop_back();
            else
                contexts += kBackquote;
        } else if (c == '"') {
            if (context == kDouble)
                contexts.pop_back();
            else
                contexts += kDouble;
        } else if (context == kDouble) {
            // Inside double quotes only the above are special.
        } else if (c == '\'') {
            contexts += kSingle;
        } else if (c == '(') {
            contexts += kSubstitution; // a subshell, or "((" of arithmetic
        } else if (c == ')' && context == kSubstitution) {
            contexts.pop_back();
        }
    }
    return script;
}
