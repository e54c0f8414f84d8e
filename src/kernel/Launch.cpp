#include "kernel/Launch.h"

#include "agent/win/AgentSettings.h"
#include "kernel/ExtractionPrompts.h"
#include "kernel/KernelRun.h"
#include "kernel/MainWindow.h"
#include "kernel/RunModes.h"
#include "kernel/WebInstall.h"
#include "package/EngineCommand.h"
#include "package/win/Extraction.h"
#include "package/win/TempFolder.h"
#include "paths/ExecutableExitCode.h"
#include "support/Numbers.h"
#include "support/Switches.h"
#include "support/win/CommandLine.h"
#include "support/win/DebugOutput.h"
#include "support/win/FileRemoval.h"
#include "support/win/Handles.h"
#include "support/win/MessagePump.h"
#include "support/win/ProcessWindows.h"
#include "support/win/Processes.h"
#include "support/win/SystemInfo.h"
#include "ui/LanguageStrings.h"
#include "ui/LanguageTexts.h"
#include "ui/MessageBoxRequest.h"
#include "ui/PackageLanguage.h"
#include "ui/win/MessageBoxes.h"

namespace {

void DeleteIfExisting(bool wanted, const std::string& path) {
    if (wanted && !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        DeleteFileA(path.c_str());
}

// Starts the engine and waits for it and its windows; true when it removed the atom.
bool RunEngine(const std::string& targetDir, const std::string& engineName,
               const std::string& arguments, bool foreground) {
    EngineLaunch launch;
    launch.targetDir = targetDir;
    launch.engineName = engineName;
    launch.arguments = arguments;
    launch.threadId = GetCurrentThreadId();
    launch.originExe = ExePath();
    launch.isAgent = ThisIs_AutoUpdateProg();
    const std::string id = HandOverId(launch.threadId);
    const std::string command = EngineCommandLine(launch);
    // Read now: the engine may rewrite the settings file.
    const ShortcutRemoval shortcuts = ReadShortcutSettings();
    DebugPrintf("%lu ==== WinExec(Setup.exe) >>%s<<\r\n", GetCurrentProcessId(), command.c_str());

    const std::string atomName = std::string(kHandOverAtomPrefix) + id;
    GlobalAddAtomA(atomName.c_str());
    KernelHandle process(RunProgram(command, foreground ? SW_SHOW : SW_HIDE));
    ShowWindow(MainWindowHandle(), SW_HIDE);
    WaitPumping(1000, 0);
    WaitForProcessEnd(process.Get());
    DWORD exitCode = 0;
    if (process && GetExitCodeProcess(process.Get(), &exitCode))
        SetLastExecutableExitCode(exitCode); // for "<LastExecutableExitCode>"
    else
        exitCode = kExitInstallFailure; // an engine that did not start
    SetStubExitCode(exitCode);
    const std::string engineClass = std::string(kEngineWindowClassPrefix) + id;
    WaitWindowGone(engineClass.c_str(), nullptr);
    WaitPumping(1000, 0);

    const ATOM atom = GlobalFindAtomA(atomName.c_str());
    const bool atomGone = atom == 0;
    if (atom) GlobalDeleteAtom(atom);
    if (atomGone) {
        DeleteIfExisting(shortcuts.removeStartUp, shortcuts.startUpLink);
        DeleteIfExisting(shortcuts.removeCheckForUpdate, shortcuts.checkForUpdateLink);
    }
    return atomGone;
}

} // namespace

void RunPackage(HWND mainWindow) {
    KillTimer(mainWindow, kMainTimer);
    const TGFileInfo& stub = StubFileInfo();
    const std::string agentName = stub.CreatesAgent() ? stub.AgentExeName() : "";
    if (StartRoleOfThisRun() == StartRole::WebInstaller) {
        RunWebInstaller(agentName);
    } else {
        const std::string firstVolume = SwitchValue(kSpanDiskNameSwitch);
        const bool hidden = HasSwitch(kHideSwitch) || stub.RunHidden();
        if (firstVolume.empty())
            ExtractAndRunSetup(SetupTempDir(), *TheRun().packageFile, ExePath(), agentName,
                               CommandTail(), !hidden);
        else
            ExtractAndRunSetup(SetupTempDir(), firstVolume, agentName, CommandTail(), !hidden);
    }
    RemoveTree(SetupTempDir(), true);
    PostQuitMessage(0);
}

bool ExtractAndRunSetup(const std::string& targetDir, const std::string& packagePath,
                        const std::string& agentName, const std::string& arguments,
                        bool foreground) {
    const auto packageFile = OpenFileSource(packagePath);
    return ExtractAndRunSetup(targetDir, *packageFile, packagePath, agentName, arguments,
                              foreground);
}

bool ExtractAndRunSetup(const std::string& targetDirIn, ByteSource& packageFile,
                        const std::string& packagePath, const std::string& agentName,
                        const std::string& arguments, bool foreground) {
    std::string targetDir = targetDirIn;
    bool atomGone = false;
    const TGFileInfo package(packageFile);
    if (package.ShowActivityBar()) ShowWindow(ActivityBarHandle(), SW_SHOW);
    const int charset = LangCharset(package);
    SetStatusText(StatusLineHandle(),
                  LangString(package, kExtractingText.key, kExtractingText.defaultText),
                  LangFontName(package), LangFontSize(package), charset);
    TempFolders& temp = TheRun().temp;
    if (!HasRoomFor(targetDir, package) && temp.FindRoomiestTempDrive())
        targetDir = temp.AltTempDir();
    DebugPrintf("========= ForegroundOp=%s ==========\r\n", TruthText(foreground));

    ExtractionPrompts prompts(package);
    ExtractionResult result = ExtractionResult::Cancelled;
    std::string engineName;
    if (!foreground || ConfirmTempSpace(targetDir, package)) {
        if (foreground) ShowWindow(MainWindowHandle(), SW_SHOW);
        WaitPumping(1000, 1);
        // A close during the wait ends the work before it starts.
        result = prompts.StopRequested() ? ExtractionResult::Stopped
                                         : ExtractPackage(packageFile, packagePath, targetDir,
                                                          agentName, MainProgressCallback, prompts,
                                                          ForcePromptEnabled(), engineName);
        if (result != ExtractionResult::Stopped) WaitPumping(1000, 0);
    }
    if (result == ExtractionResult::Complete && !engineName.empty() && !prompts.StopRequested()) {
        atomGone = RunEngine(targetDir, engineName, arguments, foreground);
    } else if (result == ExtractionResult::Damaged) {
        SetStubExitCode(kExitInstallFailure);
        ErrorBox(BoxOwner(kOwnerNone),
                 LangString(package, kDamagedText.key, kDamagedText.defaultText),
                 LangString(package, kErrorText, kErrorText), prompts.Buttons(), charset);
    } else if (result == ExtractionResult::Complete || result == ExtractionResult::WriteFailed) {
        // A package without an engine, a file that could not be written (its box was
        // shown), or a close right after the last file.
        SetStubExitCode(prompts.StopRequested() ? kExitUserCancelled : kExitInstallFailure);
    } else {
        SetStubExitCode(kExitUserCancelled);
    }
    temp.RemoveAltTempDir();
    return atomGone;
}

void WaitForProcessEnd(HANDLE process) {
    DWORD code = 0;
    do {
        WaitPumping(500, 0);
    } while (process && GetExitCodeProcess(process, &code) && code == STILL_ACTIVE);
}

void SetStatusText(HWND control, const std::string& text, const std::string& fontName, int fontSize,
                   int charset) {
    const bool rightToLeft = IsRightToLeftCharset(charset);
    SetWindowLongPtrA(control, GWL_EXSTYLE, rightToLeft ? WS_EX_RTLREADING : 0);
    SetWindowLongPtrA(control, GWL_STYLE, WS_CHILD | WS_VISIBLE | (rightToLeft ? SS_RIGHT : 0));
    const HFONT font = CreateFontA(-PointsToPixels(fontSize), 0, 0, 0, 0, 0, 0, 0,
                                   static_cast<DWORD>(charset), 0, 0, 0, 0, fontName.c_str());
    if (control == StatusLineHandle())
        SetStatusFont(font);
    else
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
