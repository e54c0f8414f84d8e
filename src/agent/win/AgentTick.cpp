#include "agent/win/AgentTick.h"

#include <windows.h>

#include "agent/win/AgentBoxes.h"
#include "agent/win/AgentDownload.h"
#include "agent/win/AgentHost.h"
#include "agent/win/AgentSettings.h"
#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"
#include "agent/win/UpdateCheck.h"
#include "agent/win/UpdateCycle.h"
#include "net/win/HttpClient.h"
#include "paths/DateSerial.h"
#include "paths/win/LocalClock.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/win/DebugOutput.h"
#include "support/win/MessagePump.h"
#include "support/win/SystemInfo.h"
#include "ui/win/DialogFonts.h"

namespace {

// True while a tick runs. A tick that shows a box or pumps messages while waiting can see the
// timer fire again; the inner tick then returns at once instead of starting a second check.
bool g_busy = false;

constexpr WPARAM kCheckingInfo = 40;
constexpr LPARAM kBefore = 1;
constexpr LPARAM kAfter = 2;

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// What the user is told after an interactive check that offered nothing.
[[gnu::noinline]] void ReportUnhandledCheck(const std::string& infoError, int code,
                                            const std::string& codeText) {
    std::string reason;
    const bool connected = InternetConnected(reason);
    DebugPrintf("%lu TestMode=%s InternetConnected=%s\r\n", GetCurrentProcessId(),
                TruthText(TestModeOn()), TruthText(connected));
    // The order picks the most basic cause first: no connection, then the download's error, then
    // the general text for a check that found nothing to offer. Test mode skips the first two and
    // always gets the general text.
    if (!TestModeOn() && !connected) {
        std::string text = ReadAgentText("s2", "");
        if (!reason.empty()) text += "<P><P>" + reason;
        AgentErrorBox(kOwnerNone, text);
    } else if (!TestModeOn() && !infoError.empty()) {
        AgentErrorBox(kOwnerNone, infoError);
    } else {
        std::string text = ReadAgentText("s21", "");
        // Developers also see the decision behind the general text, as its code and its wording.
        if (DeveloperMode()) text += Concat("<P><P>(", DecimalText(code), " - ", codeText, ")   ");
        AgentAttentionBox(kOwnerActive, text);
    }
}

} // namespace

void AgentTimerTick() {
    if (g_busy) return;
    g_busy = true;
    AgentSchedule& schedule = Schedule();
    if (schedule.justDownloadInfo) {
        DebugPrintf("-------------- JustDownloadInfoFile ---------------\r\n");
        schedule.justDownloadInfo = false;
        JustDownloadInfoFile();
    } else {
        SetAgentState(kAgentIdle);
        const TickStart start = StartTick(schedule);
        if (start.endAgent) TheAgentHost().EndLoop();
        DebugPrintf("%lu AutoUpdateTimerCount=%lld\r\n", GetCurrentProcessId(),
                    static_cast<long long>(schedule.tickCount));
        if (start.considerCheck) {
            CheckTestMode(false);
            int status = ShotTimeStatus();
            DebugPrintf("%lu ShotTimeStatus=%d\r\n", GetCurrentProcessId(), status);
            if (status == kLastCheck) schedule.probeEnabled = false;
            // The boxes of a check use the font of the settings, read for the check only:
            // an idle tick reads no more than the two times that decide it.
            if (status >= kCheck) {
                const AgentFont font = ReadAgentFont();
                SetMessageBoxFont(font.name, font.size, font.charset);
            }
            if (status >= kCheck && (IsInteractiveCheck() || AgentOption(kAskBeforeCheck)))
                ConfirmCheck(status);
            if (status >= kCheck) PerformShot();
            if (schedule.checkMode == kInteractiveCheckRuns) schedule.checkMode = kBackgroundCheck;
        }
    }
    SetAgentState(kAgentIdle);
    g_busy = false;
}

int ShotTimeStatus() {
    ProbeTimes probe;
    // After the one check of interval 0 only a forced check reads the times.
    if (Schedule().probeEnabled || Schedule().forced) {
        probe.now = NowSeconds();
        probe.last = ProbeSecondsLast();
        probe.interval = ProbeSecondsInterval();
        probe.testMode = TestModeOn();
    }
    // When the times were not read, the rule gets a ProbeTimes with its start values and decides
    // from the schedule.
    return ShotTimeStatus(Schedule(), probe);
}

void ConfirmCheck(int& status) {
    const bool testMode = CheckTestMode(true);
    const std::string source = testMode ? TestModeUrl() : TheAgentHost().Package().UpdateUrl();
    std::string part2 = ReadAgentText("s23", "");
    if (source.size() < 2 || source[1] == ':') part2.clear();
    std::string question = ReadAgentText("s22", "") + part2 + ReadAgentText("s24", "");
    if (testMode)
        question += "<P><P><T><B>PLEASE NOTE</B> - You are now running in <B>Test Mode</B>!";
    question = ReplaceAll(question, "PROG_NAME", OriginalProgramName());
    if (!AgentConfirmYesNo(kOwnerActive, question)) status = kNoCheck;
}

void PerformShot() {
    DebugPrintf("%lu Fire  %s\r\n", GetCurrentProcessId(),
                DateTimeText(LocalClock().local).c_str());
    CheckTestMode(true);
    bool handled = false;
    SetAgentState(kAgentChecking);
    TheAgentHost().NotifyPartner(kCheckingInfo, kBefore);
    std::string infoError;
    // Checks that the administrator turned off do not go to the update source.
    const bool infoOk =
        !ReadAdminPolicy().checksOff && DownloadFileAU(TheAgentHost().Package().UpdateUrl(),
                                                       InfoFilePath(), kInfoDownload, infoError);
    TheAgentHost().NotifyPartner(kCheckingInfo, kAfter);
    SetProbeSecondsLast(NowSeconds());

    int code = 0;
    std::string codeText;
    if (GetOkToPerformAU(infoOk, code, codeText)) {
        DebugPrintf(" ==== PerformShot-1 ====\r\n");
        handled = true;
        SetReAskSecondsLast(NowSeconds());
        SetOriginalStamp(InfoStamp());
        if (IsAutoInform()) {
            PerformAutoInform();
        } else if (PerformAutoUpdate()) {
            TheAgentHost().RestartAgent();
        }
        DebugPrintf(" ==== PerformShot-2 ====\r\n");
    }
    if (IsInteractiveCheck()) {
        WaitPumping(1000, 0);
        ShowWindow(TheAgentHost().Window(), SW_HIDE);
        if (!handled) ReportUnhandledCheck(infoError, code, codeText);
    }
}

bool JustDownloadInfoFile() {
    TheAgentHost().NotifyPartner(kCheckingInfo, kBefore);
    std::string unused;
    const bool ready =
        !ReadAdminPolicy().checksOff &&
        DownloadFileAU(TheAgentHost().Package().UpdateUrl(), InfoFilePath(), kInfoDownload, unused);
    TheAgentHost().NotifyPartner(kCheckingInfo, kAfter);
    return ready;
}
