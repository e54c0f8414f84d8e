// The requests that other programs send to the running agent (wm_AgentMsg).
#pragma once

#include <windows.h>

// Carries out request `type` with `value`; its 32-bit result is the message's result.
LRESULT HandleAgentRequest(WPARAM type, LPARAM value);
