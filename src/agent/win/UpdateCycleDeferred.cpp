// The release kernel's stand-in for the update cycle (UpdateCycle.cpp), which does not
// fit the kernel's size budget yet: a publication that is offered is logged and left
// alone, and no downloaded UPDATE or INFORM file is taken.
#include "agent/win/AgentDownload.h"
#include "agent/win/UpdateCycle.h"
#include "support/win/DebugLog.h"

bool CheckDownloadedToken(const std::string&, int) {
    return false;
}

bool PerformAutoUpdate() {
    WriteLog("PerformAutoUpdate() - START");
    WriteLog("PerformAutoUpdate() - END    Result=FALSE");
    return false;
}

bool PerformAutoInform() {
    WriteLog("PerformAutoInform() - START ");
    WriteLog("PerformAutoInform() - END FALSE");
    return false;
}
