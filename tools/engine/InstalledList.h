// The installed list: what a product's setup wrote, kept beside the product as
// "uninstall.lst". The uninstaller removes what it names and nothing else, and an update
// removes what the old list names and the new one lacks.
//
// One entry a line, "kind=value", in the order written:
//     product=<the product's name>            for the uninstaller's question
//     key=<root>\<path>                       the uninstall entry (HKCU\... or HKLM\...)
//     agent=<file name>                       the agent, stopped before anything is removed
//     folder=<full path>                      a folder that a setup made, parents first
//     file=<path below the product's folder>  a file (the agent's own files among them)
//     link=<full path of a .lnk file>         a shortcut
// Lines starting with ";" and empty lines are comments; a line of an unknown kind is
// passed over. A value that breaks the rules of its kind (a file path that leaves the
// folder, a link that is no .lnk file, a key outside the uninstall entries) is dropped
// when the list is read, so that a changed list cannot make the uninstaller delete
// anything else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr char kInstalledListName[] = "uninstall.lst";

struct InstalledList {
    std::string product;
    std::string key;
    std::string agent;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::vector<std::string> links;
};

// The list as its file holds it, with a comment line first.
std::string InstalledListText(const InstalledList& list);
// The list a text gives (see above); the last product, key and agent lines count.
InstalledList ParseInstalledList(std::string_view text);
