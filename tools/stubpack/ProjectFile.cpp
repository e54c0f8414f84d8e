#include "ProjectFile.h"

#include <map>
#include <sstream>

#include "PathNames.h"
#include "WholeFile.h"
#include "support/TextSearch.h"

namespace {

ToolError LineError(const std::string& path, int line, const std::string& what) {
    return UsageError(path + ":" + std::to_string(line) + ": " + what);
}

// Lists each section once, in the table's order. The search includes the brackets, so that a name
// cannot be found inside a longer one.
std::string SectionList() {
    std::string list;
    for (const ProjectKey& key : ProjectKeys())
        if (list.find(std::string("[") + key.section + "]") == std::string::npos)
            list += std::string(list.empty() ? "" : ", ") + "[" + key.section + "]";
    return list;
}

// Expects the section in upper case. An empty result means that no such section exists, which is
// how ParseProjectFile tells an unknown one. The + 2 skips the option's leading dashes.
std::string KeysOf(const std::string& section) {
    std::string list;
    for (const ProjectKey& key : ProjectKeys())
        if (UpperCaseAscii(key.section) == section)
            list += std::string(list.empty() ? "" : ", ") + (key.option + 2);
    return list;
}

const char kExample[] = R"(; A stubpack project: how to build this product's setup file.
;   stubpack build setup.ini
; Options on the command line override this file ("stubpack build setup.ini --output
; Other.exe"). Every key is a build option without its dashes ("stubpack help build"
; tells them all); paths are relative to this file; a switch is yes or no.

[package]
; The installer kernel (stub.exe of the i686 build, which runs on every Windows), the
; folder whose files the setup file carries, and the file to write (not inside that
; folder).
stub = stub.exe
files = product
output = Setup.exe
; The setup engine: the program of that folder that the kernel starts once the files
; are extracted; text after "*" is added to its command line ("Setup.exe*/S"). A
; package that only carries files says "no-engine = yes" instead.
engine = Setup.exe
; A moving bar while the files are extracted.
activity-bar = yes
; The same inputs give the same bytes: tokens that are not given below are made from
; the inputs, not drawn at random (with SOURCE_DATE_EPOCH set, no file is dated later).
reproducible = yes
; 1 (fastest) to 12 (smallest); the default 10 keeps 9 for the many small files.
; level = 10
; The code page of the file names as the setup file stores them.
; names-codepage = 1252
; The rights the setup file asks for as it starts: asInvoker (the default) for a
; product installed for its user, requireAdministrator for one installed for every
; user, highestAvailable for a setup that can do either.
; execution-level = asInvoker

[configuration]
; The token that ties updates and notices to this product: keep it for every version.
; token = example-product
; update-url = https://example.com/updates
; info-file = Product.info
; agent-exe = Update.exe
; The agent takes only INFO files signed with this key ("stubpack keygen" makes the
; pair, "stubpack sign-info" signs; the private key stays off the update server).
; update-key = update.pub.pem

[languages]
; The setup file's texts, one language file per line. English.txt holds every text
; with the kernel's own words; change what you like.
lang = English.txt

[web]
; A web installer beside the setup file: it downloads the setup file from web-url.
; web-pair = WebSetup.exe
; web-url = https://example.com/downloads

[volumes]
; Volumes of at most this size (or: volumes = 3).
; volume-size = 650M

[sign]
; Commands run on the finished setup file and on every volume before it gets its
; name; %1 is its path, %2 its volume number (1 for the setup file, 2 for .002 and on:
; only the setup file is a program that takes a signature). One that fails fails the
; build. For example (Linux, then Windows):
; finalize = if [ %2 -le 1 ]; then osslsigncode sign -pkcs12 product.pfx -in "%1" -out "%1.signed" && mv "%1.signed" "%1"; fi
; finalize = if %2 LEQ 1 signtool sign /fd sha256 /f product.pfx "%1"
)";

} // namespace

std::string WithoutEnclosingQuotes(const std::string& value) {
    if (value.size() < 2) return value;
    const char quote = value.front();
    if ((quote != '"' && quote != '\'') || value.back() != quote) return value;
    const std::string inner = value.substr(1, value.size() - 2);
    // "a" "b" is two quoted words, not one quoted value.
    return inner.find(quote) == std::string::npos ? inner : value;
}

const std::vector<ProjectKey>& ProjectKeys() {
    static const std::vector<ProjectKey> keys = {
        {"package", "--stub", true, true, false},
        {"package", "--files", true, true, false},
        {"package", "--output", true, true, false},
        {"package", "--engine", true, false, false},
        {"package", "--no-engine", false, false, false},
        {"package", "--names-codepage", true, false, false},
        {"package", "--reproducible", false, false, false},
        {"package", "--store", false, false, false},
        {"package", "--level", true, false, false},
        {"package", "--piece-size", true, false, false},
        {"package", "--jobs", true, false, false},
        {"package", "--no-checksum", false, false, false},
        {"package", "--always-inform-space", false, false, false},
        {"package", "--activity-bar", false, false, false},
        {"package", "--agent-log", false, false, false},
        {"package", "--creates-agent", false, false, false},
        {"package", "--auto-update-prog", false, false, false},
        {"package", "--execution-level", true, false, false},
        {"configuration", "--update-url", true, false, false},
        {"configuration", "--info-file", true, false, false},
        {"configuration", "--agent-exe", true, false, false},
        {"configuration", "--token", true, false, false, "a token made for this build"},
        {"configuration", "--run-hidden", false, false, false},
        {"configuration", "--update-key", true, true, false},
        {"web", "--web-url", true, false, false},
        {"web", "--web-file", true, false, false},
        {"web", "--web-always", false, false, false},
        {"web", "--web-token", true, false, false, "a token made for this build"},
        {"web", "--web-size", true, false, false},
        {"web", "--web-pair", true, true, false},
        {"web", "--web-installer", false, false, false},
        {"web", "--ask-before-download", false, false, false},
        {"languages", "--lang", true, true, true},
        {"volumes", "--volume-size", true, false, false},
        {"volumes", "--volumes", true, false, false},
        {"volumes", "--first-volume-001", false, false, false},
        {"volumes", "--cd-spanned", false, false, false},
        {"volumes", "--multi-volume", false, false, false},
        {"sign", "--finalize", true, false, true},
    };
    return keys;
}

Outcome ReadProjectFile(const std::string& path, Options& options) {
    std::string text;
    if (!ReadWholeFile(path, text)) return UsageError(path + ": cannot read the project file");
    return ParseProjectFile(path, text, options);
}

Outcome ParseProjectFile(const std::string& path, const std::string& text, Options& options) {
    const std::string folder = FolderOf(path);
    std::string body = text;
    if (body.starts_with("\xEF\xBB\xBF")) body.erase(0, 3);
    std::istringstream lines(body);
    std::string line;
    std::string section;     // upper case; empty before the first section
    std::string sectionName; // as written
    std::map<std::string, int> seen;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
        if (trimmed[0] == '[') {
            if (trimmed.back() != ']')
                return LineError(path, number, "expected [section], found \"" + trimmed + "\"");
            sectionName = Trim(trimmed.substr(1, trimmed.size() - 2));
            section = UpperCaseAscii(sectionName);
            if (KeysOf(section).empty())
                return LineError(path, number,
                                 "unknown section [" + sectionName + "] (" + SectionList() + ")");
            continue;
        }
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos)
            return LineError(path, number, "expected KEY = VALUE, found \"" + trimmed + "\"");
        const std::string keyName = Trim(trimmed.substr(0, equals));
        std::string value = Trim(trimmed.substr(equals + 1));
        if (section.empty())
            return LineError(path, number, keyName + ": before the first [section]");
        const std::string where = "[" + sectionName + "] " + keyName;
        const ProjectKey* key = nullptr;
        for (const ProjectKey& candidate : ProjectKeys())
            if (UpperCaseAscii(candidate.section) == section &&
                UpperCaseAscii(candidate.option + 2) == UpperCaseAscii(keyName))
                key = &candidate;
        if (!key)
            return LineError(path, number,
                             where + ": unknown key (in [" + sectionName + "]: " + KeysOf(section) +
                                 ")");
        const auto [earlier, first] = seen.emplace(key->option, number);
        if (!first && !key->repeatable)
            return LineError(path, number,
                             where + ": already set on line " + std::to_string(earlier->second));
        // Quotes around a whole value are the author's, as a shell would take them
        // ("My App Setup.exe"); a command keeps its quotes, they are its own.
        if (std::string_view(key->option) != "--finalize") value = WithoutEnclosingQuotes(value);
        OptionValue option;
        option.origin = path + ":" + std::to_string(number) + ": " + where;
        if (!key->takesValue) {
            bool on = false;
            if (!ParseSwitch(value, on))
                return LineError(path, number, where + ": yes or no, not \"" + value + "\"");
            option.off = !on;
        } else {
            if (value.empty() && key->isPath)
                return LineError(path, number, where + ": no path given");
            if (value.empty() && key->refusesEmpty)
                return LineError(path, number,
                                 where + ": empty; give a value, or leave the line out for " +
                                     key->refusesEmpty);
            option.value = key->isPath ? JoinPath(folder, value) : value;
        }
        options.Add(key->option, std::move(option));
    }
    return std::nullopt;
}

// The text passes ParseProjectFile as it is; a key renamed in the table has to be renamed in the
// text as well.
std::string ExampleProjectFile() {
    return kExample;
}
