// The agent's copies of itself: the plain agent makes and starts the "X_" copy that
// stays resident, and the copy restarts the agent through the plain file.
#pragma once

// Plain agent: copies the running file to "X_" + its name and starts the copy, unless
// a copy runs ("/_ZZ=99" replaces it after "/WAIT=" seconds). The copy gets
// "/TRANSIENT=" as "/TRANSIENTx=" and "/DELAY=" as "/SleepX=".
void CreateAndRun_X_Exe();
// Agent copy: starts the plain agent with "/_ZZ=99 /WAIT=10 /TRANSIENT=" and the
// transient options, then ends, unless an end of the agent is already counted down.
void ReStartAutoUpdateExe();
