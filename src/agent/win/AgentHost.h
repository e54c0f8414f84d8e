// What the agent's Windows side asks of the kernel that runs it: its own package, its
// window with the status line and progress, the partner's notices, the run of an update
// package, the restart of the agent and the end of the run. The kernel supplies it for
// the whole run (UseAgentHost); the agent sees the kernel through nothing else.
#pragma once

#include <windows.h>

#include <string>

#include "package/ByteSource.h"
#include "package/FileInfo.h"
#include "package/win/TempFolder.h"
#include "support/Progress.h"
#include "support/StopRequest.h"

class AgentHost {
  public:
    // The running agent's own package.
    virtual const TGFileInfo& Package() = 0;
    // The main window: shown while the user waits, the owner of the agent's dialogs.
    virtual HWND Window() = 0;
    // Text and font of the status line.
    virtual void ShowStatus(const std::string& text, const std::string& fontName, int fontSize,
                            int charset) = 0;
    // The window's progress callback.
    virtual ProgressCallback Progress() = 0;
    // Posts (partner message, code, value) to a registered partner window.
    virtual void NotifyPartner(WPARAM code, LPARAM value) = 0;
    // Extracts the package in `packageFile` (the open file of `packagePath`) below
    // `targetDir` and runs its setup engine, as a setup file does; true when the engine
    // ran and removed its hand-over atom.
    virtual bool ExtractAndRunSetup(const std::string& targetDir, ByteSource& packageFile,
                                    const std::string& packagePath, const std::string& agentName,
                                    const std::string& arguments, bool foreground) = 0;
    // The copy starts the plain agent again and ends (see the kernel's agent copies).
    virtual void RestartAgent() = 0;
    // Ends the message loop once the message in hand has been handled.
    virtual void EndLoop() = 0;
    // The run's temporary folders.
    virtual TempFolders& Temp() = 0;
    // The run's stop request: a close of the window stops a download.
    virtual StopRequest& Stop() = 0;

  protected:
    ~AgentHost() = default;
};

// The host of this run; the process ends (abort) when none was given.
AgentHost& TheAgentHost();
// Gives the host for the run; null when the run is over.
void UseAgentHost(AgentHost* host);
