#include "EngineRun.h"

#include <windows.h>

#include <shellapi.h>

#include "WideText.h"
#include "support/win/CommandLine.h"
#include "support/win/Handles.h"
#include "support/win/SystemInfo.h"

namespace {

// A kernel that works without its window (its "/hide", an agent's update in the
// background) starts the engine hidden.
bool StartedHidden() {
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) && startup.wShowWindow == SW_HIDE;
}

} // namespace

EngineRun::EngineRun()
    : quiet_(HasSwitch("/quiet") || HasSwitch("/hide") || StartedHidden()),
      fromAgent_(HasSwitch("/AutoUpdateProg")), elevated_(HasSwitch("/elevated")) {}

uint32_t EngineRun::Fail(const std::string& what) const {
    if (!quiet_) MessageBoxA(nullptr, what.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
    return kExitFailed;
}

bool EngineRun::Ask(const std::string& question) const {
    return quiet_ || MessageBoxA(nullptr, question.c_str(), title_.c_str(),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void EngineRun::Tell(const std::string& text) const {
    if (!quiet_) MessageBoxA(nullptr, text.c_str(), title_.c_str(), MB_OK | MB_ICONINFORMATION);
}

uint32_t EngineRun::Finished(bool atRestart) const {
    if (!atRestart) return kExitSuccess;
    Tell("Some files were in use. They will be replaced when Windows starts again: please "
         "restart the computer to finish.");
    return kExitRestartNeeded;
}

uint32_t EngineRun::RunElevated() const {
    const std::wstring program = WideText(ExePath());
    const std::wstring parameters = WideText(CommandTail() + " /elevated");
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    run.lpVerb = L"runas";
    run.lpFile = program.c_str();
    run.lpParameters = parameters.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&run))
        return GetLastError() == ERROR_CANCELLED ? kExitCancelled : kExitFailed;
    const KernelHandle process(run.hProcess);
    DWORD code = kExitFailed;
    if (!process || WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.Get(), &code))
        return kExitFailed;
    return code;
}
