#include "AgentSettingsFile.h"

#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

namespace {

constexpr char kMsgBox[] = "MsgBox";
constexpr char kAutoUpdate[] = "AutoUpdate";

struct Text {
    const char* section;
    const char* key;
    const char* english; // "{name}" stands for the product's name
};

// Every text the agent reads. The agent puts in no name of its own where these
// texts are shown, so they carry the product's name themselves. The parts of a
// message that the agent joins (s11 and s12, s22 to s24, s16 and s17) begin where the
// one before ends; a blank at either end is kept by the quotes the file gives it.
const Text kTexts[] = {
    {kMsgBox, "BtnText", "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|"},
    {kMsgBox, "Error", "{name} Update"},
    {kMsgBox, "Confirm", "{name} Update"},
    {kMsgBox, "Attention", "{name} Update"},
    {kMsgBox, "CharSet", "0"},
    {kMsgBox, "FontName", "Tahoma"},
    {kMsgBox, "FontSize", "8"},
    // A check that the user asked for found no connection (the system's reason follows).
    {kAutoUpdate, "s2",
     "No connection to the Internet was found, so no new version of {name} "
     "could be looked for."},
    {kAutoUpdate, "s3", "The download of the new version of {name} was stopped."},
    // After the path of the missing or failed file.
    {kAutoUpdate, "s4", "The new version of {name} is not there."},
    {kAutoUpdate, "s5",
     "The new version of {name} could not be downloaded. Please try again "
     "later."},
    // The offer: s11, then one of s12, s13, s18, s19.
    {kAutoUpdate, "s11", "A new version of <B>{name}</B> is available."},
    {kAutoUpdate, "s12", "<P><P>Do you want to download and install it now?"},
    {kAutoUpdate, "s13",
     "<P><P>Do you want to download it now? You will be asked before it is "
     "installed."},
    {kAutoUpdate, "s18", "<P><P>It will now be downloaded and installed."},
    {kAutoUpdate, "s19",
     "<P><P>It will now be downloaded; you will be asked before it is "
     "installed."},
    {kAutoUpdate, "s14",
     "The new version of {name} has been downloaded.<P><P>Do you want to "
     "install it now?"},
    {kAutoUpdate, "s20",
     "The new version of {name} has been downloaded and will now be "
     "installed."},
    {kAutoUpdate, "s15",
     "Please close {name}, so that its new version can be installed, then "
     "press OK."},
    // The end of the installation: s16, with s17 when the question is a restart.
    {kAutoUpdate, "s16", "The new version of {name} has been installed."},
    {kAutoUpdate, "s17", "<P><P>Do you want to start {name} again now?"},
    {kAutoUpdate, "s21", "No newer version of {name} was found: you have the latest one."},
    // The question before a check: s22, s23 (left out for a folder), s24.
    {kAutoUpdate, "s22", "Do you want to look for a new version of {name}"},
    {kAutoUpdate, "s23", " on the Internet"},
    {kAutoUpdate, "s24", " now?"},
    // The status line and the notice dialog.
    {kAutoUpdate, "s31", "Looking for a new version of {name}..."},
    {kAutoUpdate, "s32", "Downloading the new version of {name}..."},
    {kAutoUpdate, "s33", "Downloading the news about {name}..."},
    {kAutoUpdate, "s34", "{name}: New Version"},
    {kAutoUpdate, "s35", "Download"},
};

void AddIfGiven(std::vector<IniEntry>& entries, const char* section, const char* key,
                const std::string& value) {
    if (!value.empty()) entries.push_back({section, key, value});
}

} // namespace

std::vector<IniEntry> AgentSettingsEntries(const AgentSettings& settings) {
    constexpr char kSetup[] = "OriginalSetup";
    std::vector<IniEntry> entries = {
        {kSetup, "ProgramName", settings.programName},
        {kSetup, "VersionOriginal", DecimalText(settings.version)},
        {kSetup, "ProbeSecondsInterval", DecimalText(settings.checkInterval)},
        {kSetup, "ReAskSecondsInterval", DecimalText(settings.reAskInterval)},
    };
    AddIfGiven(entries, "Directories", "TargetDir", settings.targetDir);
    AddIfGiven(entries, "Directories", "SharedDir", settings.sharedDir);
    AddIfGiven(entries, "Directories", "AuxiliaryDir", settings.auxiliaryDir);
    AddIfGiven(entries, "UnInstall", "StartUpLink", settings.startUpLink);
    AddIfGiven(entries, "UnInstall", "CheckforNewUpdateLink", settings.checkForUpdateLink);
    for (const Text& text : kTexts)
        entries.push_back(
            {text.section, text.key, ReplaceAll(text.english, "{name}", settings.programName)});
    return entries;
}

std::string_view AgentTextSection(std::string_view key) {
    for (const Text& text : kTexts)
        if (SameTextTrimmed(key, text.key)) return text.section;
    return {};
}
