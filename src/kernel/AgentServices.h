// The kernel's side of the agent's host: the agent's calls on the kernel's window,
// launch and copies. Each run has one (KernelRun).
#pragma once

#include "agent/win/AgentHost.h"

class AgentServices final : public AgentHost {
  public:
    const TGFileInfo& Package() override;
    HWND Window() override;
    void ShowStatus(const std::string& text, const std::string& fontName, int fontSize,
                    int charset) override;
    ProgressCallback Progress() override;
    void NotifyPartner(WPARAM code, LPARAM value) override;
    bool ExtractAndRunSetup(const std::string& targetDir, ByteSource& packageFile,
                            const std::string& packagePath, const std::string& agentName,
                            const std::string& arguments, bool foreground) override;
    void RestartAgent() override;
    void EndLoop() override;
    TempFolders& Temp() override;
    StopRequest& Stop() override;
};
