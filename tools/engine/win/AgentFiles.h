// The product's update agent: the files it keeps beside itself, its settings file, and
// its resident copy, which runs the agent's loop.
#pragma once

#include <string>

// The names of the agent's files in the product's folder.
struct AgentFiles {
    std::string agent;    // the agent itself, as the setup file's configuration names it
    std::string settings; // its settings file (the ORIGINAL file), the name it looks for
    std::string info;     // the INFO file it downloads at every check
    std::string copy;     // its resident copy ("X_" + its name)
    std::string log;      // the log that it and its copy write when their package asks
};

// The names for the agent file `agentPath`, from its own configuration block. False when
// it carries no INFO file name (it would look for no settings file).
bool ReadAgentFiles(const std::string& agentPath, AgentFiles& files);

// Puts the package's settings text `source` at `target`: the product's folder as the
// agent's TargetDir (and as SharedDir and AuxiliaryDir where the text gives none; a
// folder it gives may use the path macros of the product's folders), `startUpLink` as
// its start-up shortcut when not empty. An older file there keeps what the agent itself
// wrote: when it last looked for a new version and last offered one, and the stamp of
// that offer. True when the file was written.
bool InstallAgentSettings(const std::string& source, const std::string& target,
                          const std::string& productFolder, const std::string& startUpLink);

// Ends the agent's resident copy in `productFolder` if it runs (it is asked to end at
// its next tick, and ended when it has not within half a minute) and waits a while for
// the copy to delete its own file.
void StopAgentCopy(const std::string& productFolder, const AgentFiles& files);
