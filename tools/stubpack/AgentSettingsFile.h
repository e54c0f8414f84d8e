// The ORIGINAL file that a product's setup installs beside the product's agent: the
// installed version, the folders, the schedule of the checks, and every text and
// caption of the agent's boxes and status line. The agent shows an empty box for any
// text that is missing, so each one is written, in English and naming the product,
// unless the author gives another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "IniText.h"

struct AgentSettings {
    std::string programName;
    int32_t version = 0;
    // Seconds between two checks; 0: one check at every start of the agent; -1: only
    // the checks that the user asks for.
    int64_t checkInterval = 86400;
    // Seconds after which a publication already offered is offered again; 0: never.
    int64_t reAskInterval = 7 * 86400;
    std::string targetDir;
    std::string sharedDir;
    std::string auxiliaryDir;
    std::string startUpLink;
    std::string checkForUpdateLink;
};

// The entries of the file, in file order; empty folders and links are left out.
std::vector<IniEntry> AgentSettingsEntries(const AgentSettings& settings);

// Where a key of an author's texts goes: "MsgBox" for the captions, buttons and font,
// "AutoUpdate" for the agent's texts (s2, s3 ...); empty for a key that the agent does
// not read.
std::string_view AgentTextSection(std::string_view key);
