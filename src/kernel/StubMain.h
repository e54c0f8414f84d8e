// The kernel's run from start to end: its trace and log lines, the choice of role and
// the requests that a plain agent forwards to its running copy.
#pragma once

#include <cstdint>

// The whole run; returns the exit code of the process.
uint32_t StubMain();
void DoRunStubWin();
// Posts the command line's requests ("/STOP=", "/WM_MSG=", "/TEST=") to the agent
// copy; true when at least one was posted.
bool HandleParamOK(bool xCopyWasRunning);
