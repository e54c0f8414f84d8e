// The agent's message boxes: captions, buttons and character set from section
// "MsgBox" of the ORIGINAL file, no time-out.
#pragma once

#include <string>

#include "ui/win/MessageBoxes.h"

void AgentErrorBox(BoxOwnerCode owner, const std::string& text);
void AgentAttentionBox(BoxOwnerCode owner, const std::string& text);
// True for Yes.
bool AgentConfirmYesNo(BoxOwnerCode owner, const std::string& text);
