// The setup engine's side of the hand-over with the kernel that started it.
#pragma once

// Tells the kernel that the engine completed its work: deletes the global atom named by
// the "/TH_ID=" switch of the engine's command line. True when there was such an atom.
bool ReportWorkCompleted();
