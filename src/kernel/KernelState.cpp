/*
 * Keeps the process-wide values in variables of this file, reached only through the functions
 * below and without locking.
 */
#include "kernel/KernelState.h"

#include "support/win/SystemInfo.h"

namespace {
TGFileInfo g_stubFileInfo;
std::string g_stubClassName;
uint32_t g_exitCode = 0;
} // namespace

const TGFileInfo& StubFileInfo() {
    return g_stubFileInfo;
}

void OpenStubFileInfo() {
    g_stubFileInfo = TGFileInfo(ExePath());
}

void UseStubFileInfo(const TGFileInfo& info) {
    g_stubFileInfo = info;
}

void ReleaseStubFileInfo() {
    // An empty descriptor takes its place, so StubFileInfo can still be called, and references
    // handed out earlier see the change.
    g_stubFileInfo = TGFileInfo();
}

bool ThisIs_AutoUpdateProg() {
    return g_stubFileInfo.IsAutoUpdateProg();
}

const std::string& StubClassName() {
    return g_stubClassName;
}

void SetStubClassName(const std::string& name) {
    g_stubClassName = name;
}

uint32_t StubExitCode() {
    return g_exitCode;
}

void SetStubExitCode(uint32_t code) {
    g_exitCode = code;
}
