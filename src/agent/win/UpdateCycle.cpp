#include "agent/win/UpdateCycle.h"

#include "support/win/DebugLog.h"

bool PerformAutoUpdate() {
    WriteLog("PerformAutoUpdate() - START");
    WriteLog("PerformAutoUpdate() - END    Result=FALSE");
    return false;
}

bool PerformAutoInform() {
    WriteLog("PerformAutoInform() - START");
    WriteLog("PerformAutoInform() - END");
    return false;
}
