// The agent's work on each tick of its timer: whether a check is due, the question
// before it, the check itself and its report to the user.
#pragma once

void AgentTimerTick();
// 0: no check this tick; 1: check; 2: check, and it is the last one of this process.
int ShotTimeStatus();
// Asks the user before a check; `status` becomes 0 when the answer is No.
void ConfirmCheck(int& status);
// Fetches the INFO file, decides, and offers the update or the notice.
void PerformShot();
// Fetches only the INFO file.
bool JustDownloadInfoFile();
