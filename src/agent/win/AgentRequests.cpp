/*
 * Maps a request number from another program to a read or write of the agent's settings, options
 * and schedule. Reads answer with the number itself; writes, work requests and unknown numbers
 * answer 0, so a sender cannot tell an unknown request from a stored value.
 */
#include "agent/win/AgentRequests.h"

#include <cstdint>

#include "agent/win/AgentSettings.h"
#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"

namespace {
// A result travels in 32 bits, sign-extended as the message result.
LRESULT Result32(int64_t value) {
    return static_cast<LRESULT>(static_cast<int32_t>(value));
}
} // namespace

LRESULT HandleAgentRequest(WPARAM type, LPARAM value) {
    // Only the low 32 bits count, taken with their sign: 0xFFFFFFFF becomes -1, not 4294967295.
    const int64_t number = static_cast<int32_t>(value);
    switch (RequestActionOf(type)) {
    case RequestAction::ReadVersionOriginal: return Result32(VersionOriginal());
    case RequestAction::ReadVersionNew: return Result32(VersionNew());
    case RequestAction::ReadAgentState: return AgentState();
    case RequestAction::ReadProbeInterval: return Result32(ProbeSecondsInterval());
    case RequestAction::ReadReAskInterval: return Result32(ReAskSecondsInterval());
    case RequestAction::ReadProbeLast: return Result32(ProbeSecondsLast());
    case RequestAction::ReadReAskLast: return Result32(ReAskSecondsLast());
    case RequestAction::WriteProbeInterval: SetProbeSecondsInterval(number); break;
    case RequestAction::WriteReAskInterval: SetReAskSecondsInterval(number); break;
    case RequestAction::WriteProbeLast: SetProbeSecondsLast(number); break;
    case RequestAction::WriteReAskLast: SetReAskSecondsLast(number); break;
    case RequestAction::SetTransientOption:
        // The request number itself names the option: kFirstTransientRequest + 2 sets position 2.
        SetTransientOption(static_cast<int64_t>(type - kFirstTransientRequest), number);
        break;
    case RequestAction::SetLifeCounter: SetAgentLifeCounter(number); break;
    case RequestAction::RunUpdateCycle: RequestUpdateCycle(Schedule(), number); break;
    // Only a flag is set here; the next free timer tick clears it and does the download, so the
    // sender does not wait for the network.
    case RequestAction::JustDownloadInfo: Schedule().justDownloadInfo = true; break;
    case RequestAction::None: break;
    }
    return 0;
}
