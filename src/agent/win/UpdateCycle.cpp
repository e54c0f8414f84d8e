#include "agent/win/UpdateCycle.h"

#include <windows.h>

#include "agent/InformFile.h"
#include "agent/UpdatePins.h"
#include "agent/win/AgentBoxes.h"
#include "agent/win/AgentDownload.h"
#include "agent/win/AgentHost.h"
#include "agent/win/AgentSettings.h"
#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"
#include "package/win/TempFolder.h"
#include "paths/win/InstallFolders.h"
#include "paths/win/MachineMacros.h"
#include "support/FilePaths.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/win/DebugLog.h"
#include "support/win/DebugOutput.h"
#include "support/win/FileDigest.h"
#include "support/win/FileIO.h"
#include "support/win/FileRemoval.h"
#include "support/win/MessagePump.h"
#include "support/win/ProcessWindows.h"
#include "support/win/Processes.h"
#include "support/win/SystemInfo.h"
#include "ui/MessageBoxRequest.h"
#include "ui/win/InformDialog.h"

namespace {

// Partner notifications: a publication's file is downloaded (41), the update's setup
// runs (42); each with 1 before and 2 after.
constexpr WPARAM kDownloadingFile = 41;
constexpr WPARAM kRunningSetup = 42;
constexpr LPARAM kBefore = 1;
constexpr LPARAM kAfter = 2;

// The numbers follow the order of the run, 5 to 12, with 8 traced from ShutDownProduct; step 4 is
// printed by PerformAutoUpdate itself together with the process id.
void TraceUpdateStep(int step) {
    DebugPrintf(" ==== PerformAutoUpdate-%d ====\r\n", step);
}

// An agent text with "PROG_NAME" replaced by `name`.
std::string AgentTextNaming(const char* key, const std::string& name) {
    return ReplaceAll(ReadAgentText(key, ""), "PROG_NAME", name);
}

// The offer of the download and the question before the installation: a notice that
// only informs when `forceNotice`, else a question. Not asked in a check that the user
// asked for, nor without the option that asks at all. False when the user said No.
bool AskOrInform(bool ask, bool forceNotice, const std::string& text, int waitMs) {
    // Both cases count as a yes and return without a box and without the wait below.
    if (!ask || IsInteractiveCheck()) return true;
    bool go = true;
    // The notice leaves `go` at true, so with it the caller goes on however the box was closed.
    if (forceNotice)
        AgentAttentionBox(kOwnerActiveNoClose, text);
    else
        go = AgentConfirmYesNo(kOwnerNone, text);
    WaitPumping(waitMs, 0);
    return go;
}

// Stops the product's running program as the publication says, and waits for its end
// unless told not to.
void ShutDownProduct(const std::string& process) {
    const std::string method = ShutDownMethod();
    if (method == "Issue a Message Box") {
        const std::string close = AgentTextNaming("s15", FileNamePart(process));
        DebugPrintf("s1=%s<\r\n", close.c_str());
        while (IsProcessRunning(process))
            AgentAttentionBox(kOwnerNone, close);
    }
    WriteLogf("Shut Down Process() - START  (%s)  Method: %s", process.c_str(), method.c_str());
    TraceUpdateStep(8);
    if (method == "Using WM_CLOSE")
        CloseProcessWindow(process, true);
    else if (method == "Using WM_QUIT")
        QuitProcessWindow(process, true);
    else if (method == "Using Terminate Process")
        KillProcess(process, true);
    if (method != "Don't Shut Down") WaitProcessGone(process, 0);
}

} // namespace

bool CheckDownloadedToken(HeldFile& file, int kind) {
    const bool update = kind == kUpdateDownload;
    if ((!update && kind != kInformDownload) || !file.IsOpen()) return false;
    const std::string token = update ? TGFileInfo(file.Source()).PackageToken()
                                     : ParseInformFile(HeldFileText(file)).token;
    if (token != TheAgentHost().Package().PackageToken()) {
        WriteLog("ERROR: not the token of this agent's package");
        return false;
    }
    // With an update key the signed INFO file pins the file it announces: a token is
    // no proof against a swapped file, and what is downloaded here gets run.
    if (TheAgentHost().Package().UpdatePublicKey().empty()) return true;
    const std::string pin =
        update ? ReadInfoText(kUpdateFilePinSection.data(), kUpdateFilePinKey.data())
               : ReadInfoText(kInformFilePinSection.data(), kInformFilePinKey.data());
    if (file.MatchesPin(pin)) return true;
    WriteLogf("ERROR: not the SHA-256 that the INFO file pins (%s)", pin.c_str());
    return false;
}

bool PerformAutoUpdate() {
    WriteLog("PerformAutoUpdate() - START");
    bool installed = false;
    DebugPrintf("%lu ==== PerformAutoUpdate-4 ====\r\n", GetCurrentProcessId());
    const std::string programName = InfoProgramName();
    const std::string updateName = FileNamePart(NameOfUpdateFile());
    if (!DownloadUrlUpdate().empty() && !updateName.empty()) {
        TraceUpdateStep(5);
        const bool confirmInstall = AgentOption(kConfirmBeforeInstall);
        const bool forceDownloadNotice = AgentOption(kForceDownloadNotice);
        const char* offerKey = forceDownloadNotice ? (confirmInstall ? "s19" : "s18")
                                                   : (confirmInstall ? "s13" : "s12");
        const std::string offer = ReplaceAll(ReadAgentText("s11", "") + ReadAgentText(offerKey, ""),
                                             "PROG_NAME", programName);
        if (AskOrInform(AgentOption(kConfirmBeforeDownload), forceDownloadNotice, offer, 500)) {
            TraceUpdateStep(6);
            SetAgentState(kAgentDownloading);
            TheAgentHost().NotifyPartner(kDownloadingFile, kBefore);
            std::string error;
            const bool ready =
                DownloadFileAU(DownloadUrlUpdate(), updateName, kUpdateDownload, error);
            TheAgentHost().NotifyPartner(kDownloadingFile, kAfter);
            const bool forceInstallNotice = AgentOption(kForceInstallNotice);
            const std::string ask =
                AgentTextNaming(forceInstallNotice ? "s20" : "s14", programName);
            if (ready && AskOrInform(confirmInstall, forceInstallNotice, ask, 100)) {
                TraceUpdateStep(7);
                SetInstallFolders(TargetDir(), SharedDir(), AuxiliaryDir());
                const std::string process = ExpandMacros(RunningProcess());
                const bool wasRunning = IsProcessRunning(process);
                ShutDownProduct(process);
                TraceUpdateStep(9);
                WriteLog("Shut Down Process() - END");
                const bool restart =
                    AgentOption(kRestartProcess) && wasRunning && !IsProcessRunning(process);

                const std::string updateFile = DownloadedFilePath(kUpdateDownload);
                SetAgentState(kAgentInstalling);
                TheAgentHost().NotifyPartner(kRunningSetup, kBefore);
                TraceUpdateStep(10);
                {
                    // Checked again through the open file that is extracted: the file
                    // checked after the download waited while the product was stopped.
                    HeldFile update(updateFile);
                    if (!TheAgentHost().Temp().SetupTempDir().empty() &&
                        CheckDownloadedToken(update, kUpdateDownload))
                        installed = TheAgentHost().ExtractAndRunSetup(
                            TheAgentHost().Temp().SetupTempDir(), update.Source(), updateFile,
                            TheAgentHost().Package().AgentExeName(),
                            Concat("/OriginalInfoFile=\"", InfoFilePath(), "\""),
                            !AgentOption(kBackgroundUpdate));
                }
                RemoveTree(TheAgentHost().Temp().SetupTempDir(), true);
                TraceUpdateStep(11);
                TheAgentHost().NotifyPartner(kRunningSetup, kAfter);
                if (installed) SetVersionOriginal(VersionNew());

                bool go = true;
                if (installed && (AgentOption(kInformFinish) || IsInteractiveCheck())) {
                    const std::string done = AgentTextNaming("s16", programName);
                    if (restart)
                        go = AgentConfirmYesNo(kOwnerActive, done + ReadAgentText("s17", ""));
                    else
                        AgentAttentionBox(kOwnerActive, done);
                }
                // Also after a failed installation: the product was stopped for it.
                if (restart && go) {
                    const HANDLE started = RunProgram(Concat("\"", process, "\""), SW_SHOW);
                    if (started) CloseHandle(started);
                }
            }
        }
    }
    // Whether it was installed, refused or not wanted, the update goes.
    TheAgentHost().Temp().RemoveDownloadDir();
    TraceUpdateStep(12);
    WriteLogf("PerformAutoUpdate() - END    Result=%s", TruthText(installed));
    return installed;
}

bool PerformAutoInform() {
    WriteLog("PerformAutoInform() - START ");
    bool shown = false;
    DebugPrintf("%lu ==== PerformAutoInform-1 ====\r\n", GetCurrentProcessId());
    const std::string informName = FileNamePart(NameOfInformFile());
    if (!DownloadUrlUpdate().empty() && !informName.empty()) {
        DebugPrintf(" ==== PerformAutoInform-2 ====\r\n");
        SetAgentState(kAgentDownloading);
        TheAgentHost().NotifyPartner(kDownloadingFile, kBefore);
        std::string unused;
        bool ready = DownloadFileAU(DownloadUrlUpdate(), informName, kInformDownload, unused);
        TheAgentHost().NotifyPartner(kDownloadingFile, kAfter);
        // The notice shown is the one checked: read through the file held for the check.
        std::string body;
        if (ready) {
            HeldFile notice(DownloadedFilePath(kInformDownload));
            ready = CheckDownloadedToken(notice, kInformDownload);
            body = ParseInformFile(HeldFileText(notice)).body;
        }
        TheAgentHost().Temp().RemoveDownloadDir();
        if (ready) {
            DebugPrintf(" ==== PerformAutoInform-3 ====\r\n");
            const AgentFont font = ReadAgentFont();
            InformDialogOptions options;
            options.width = AutoInformWidth();
            options.height = AutoInformHeight();
            options.fontName = font.name;
            options.fontSize = font.size;
            options.charset = font.charset;
            options.rightToLeft = IsRightToLeftCharset(font.charset);
            shown = ShowInformDialog(TheAgentHost().Window(), ReadAgentText("s34", "New Version"),
                                     ReadAgentText("s35", "Download"), body, DownloadUrlInform(),
                                     options);
            if (shown) SetVersionOriginal(VersionNew());
            DebugPrintf(" ==== PerformAutoInform-4 ====\r\n");
        }
    }
    WriteLogf("PerformAutoInform() - END %s", TruthText(shown));
    return shown;
}
