#include "package/win/EngineHandOver.h"

#include <windows.h>

#include <string>

#include "package/EngineCommand.h"
#include "support/win/CommandLine.h"

bool ReportWorkCompleted() {
    const std::string id = SwitchValue("/TH_ID=");
    if (id.empty()) return false;
    const ATOM atom = GlobalFindAtomA((std::string(kHandOverAtomPrefix) + id).c_str());
    if (!atom) return false;
    GlobalDeleteAtom(atom);
    return true;
}
