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
    // The window goes and the engine's comes up. The hand-over does not need this
    // pause: the engine's class is looked for only once its process has ended.
    ReaderPause(1000, 0);
    WaitForProcessEnd(process.Get());
    DWORD exitCode = 0;
    if (process && GetExitCodeProcess(process.Get(), &exitCode))
        SetLastExecutableExitCode(exitCode); // for "<LastExecutableExitCode>"
    else
        exitCode = kExitInstallFailure; // an engine that did not start
    SetStubExitCode(exitCode);
    const std::string engineClass = std::string(kEngineWindowClassPrefix) + id;
    WaitWindowGone(engineClass.c_str(), nullptr);
    // Kept in every run, quiet or not: a program that the engine handed its work to may
    // delete the atom and end only after its window has gone, and the folder is
    // removed next.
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
    if (SetupTempDir().empty()) {
        SetStubExitCode(kExitInstallFailure);
        PostQuitMessage(0);
        return;
    }
    const TGFileInfo& stub = StubFileInfo();
    const std::string agentName = stub.CreatesAgent() ? stub.AgentExeName() : "";
    if (StartRoleOfThisRun() == StartRole::WebInstaller) {
        RunWebInstaller(agentName);
    } else {
        const std::string firstVolume = SwitchValue(kSpanDiskNameSwitch);
        if (firstVolume.empty())
            ExtractAndRunSetup(SetupTempDir(), *TheRun().packageFile, ExePath(), agentName,
                               CommandTail(), !HiddenRun());
        else
            ExtractAndRunSetup(SetupTempDir(), firstVolume, agentName, CommandTail(), !HiddenRun());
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
    if (!HasRoomFor(targetDir, package) && temp.FindRoomiestTempDrive() &&
        !temp.AltTempDir().empty())
        targetDir = temp.AltTempDir();
    DebugPrintf("========= ForegroundOp=%s ==========\r\n", TruthText(foreground));

    ExtractionPrompts prompts(package);
    ExtractionResult result = ExtractionResult::Cancelled;
    std::string engineName;
    const bool quiet = QuietRun();
    // A quiet run asks nothing but goes on only when the files fit.
    if ((!foreground && !quiet) || ConfirmTempSpace(targetDir, package, quiet)) {
        if (foreground) ShowWindow(MainWindowHandle(), SW_SHOW);
        // The window before the work, and after it the full bar.
        ReaderPause(1000, 1);
        // A close during the wait ends the work before it starts.
        result = prompts.StopRequested() ? ExtractionResult::Stopped
                                         : ExtractPackage(packageFile, packagePath, targetDir,
                                                          agentName, MainProgressCallback, prompts,
                                                          ForcePromptEnabled(), engineName);
        if (result != ExtractionResult::Stopped) ReaderPause(1000, 0);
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
        // No one cancels a quiet run: a space or a volume that it lacks is a failure.
        SetStubExitCode(result == ExtractionResult::Cancelled && quiet ? kExitInstallFailure
                                                                       : kExitUserCancelled);
    }
    temp.RemoveAltTempDir();
    return atomGone;
}

bool HiddenRun() {
    return HasSwitch(kHideSwitch) || StubFileInfo().RunHidden() || QuietRun();
}

// A quiet run has no one to read a window, so it leaves out the fixed waits that only
// give a person that time: the first timer tick (1 s, made 10 ms), 1 s before and 1 s
// after the extraction, the 0.5 s at the extraction's end, 1 s after the engine's
// start, and a web download's 1 s at its end; and it looks for the engine's end every
// 20 ms instead of every 500. It keeps the 1 s after the engine's window has gone,
// which the hand-over needs (see RunEngine).
void ReaderPause(uint32_t totalMs, uint32_t stepMs) {
    if (!QuietRun()) WaitPumping(totalMs, stepMs);
}

void WaitForProcessEnd(HANDLE process) {
    DWORD code = 0;
    do {
        // A quiet run sees the end soon: no one waits on a window, a tool on the exit code.
        WaitPumping(QuietRun() ? 20 : 500, 0);
    } while (process && GetExitCodeProcess(process, &code) && code == STILL_ACTIVE);
}

void SetStatusText(HWND control, const std::string& text, const std::string& fontName, int fontSize,
                   int charset) {
    const bool rightToLeft = IsRightToLeftCharset(charset);
    SetWindowLongPtrA(control, GWL_EXSTYLE, rightToLeft ? WS_EX_RTLREADING : 0);
    // This replaces the whole style, so WS_CHILD and WS_VISIBLE are given again; without them the
    // control would lose both.
    SetWindowLongPtrA(control, GWL_STYLE, WS_CHILD | WS_VISIBLE | (rightToLeft ? SS_RIGHT : 0));
    // A negative height asks for the height of the characters rather than of the whole cell.
    const HFONT font = CreateFontA(-PointsToPixels(fontSize), 0, 0, 0, 0, 0, 0, 0,
                                   static_cast<DWORD>(charset), 0, 0, 0, 0, fontName.c_str());
    if (control == StatusLineHandle())
        SetStatusFont(font);
    else
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The text goes last, when style and font are already set for it.
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
