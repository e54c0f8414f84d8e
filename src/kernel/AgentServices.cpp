#include "kernel/AgentServices.h"

#include "kernel/AgentCopy.h"
#include "kernel/KernelRun.h"
#include "kernel/Launch.h"
#include "kernel/MainWindow.h"

const TGFileInfo& AgentServices::Package() {
    return StubFileInfo();
}

HWND AgentServices::Window() {
    return MainWindowHandle();
}

void AgentServices::ShowStatus(const std::string& text, const std::string& fontName, int fontSize,
                               int charset) {
    SetStatusText(StatusLineHandle(), text, fontName, fontSize, charset);
}

ProgressCallback AgentServices::Progress() {
    return MainProgressCallback;
}

void AgentServices::NotifyPartner(WPARAM code, LPARAM value) {
    ::NotifyPartner(code, value);
}

bool AgentServices::ExtractAndRunSetup(const std::string& targetDir, ByteSource& packageFile,
                                       const std::string& packagePath, const std::string& agentName,
                                       const std::string& arguments, bool foreground) {
    return ::ExtractAndRunSetup(targetDir, packageFile, packagePath, agentName, arguments,
                                foreground);
}

void AgentServices::RestartAgent() {
    ReStartAutoUpdateExe();
}

void AgentServices::EndLoop() {
    EndMainLoop();
}

TempFolders& AgentServices::Temp() {
    return TheRun().temp;
}

StopRequest& AgentServices::Stop() {
    return TheRun().stop;
}
