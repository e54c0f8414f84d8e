/*
 * Keeps one exit code in a file-local global: each set overwrites it, each read returns it.
 */
#include "paths/ExecutableExitCode.h"

namespace {
int32_t g_lastExitCode = 0;
} // namespace

int32_t LastExecutableExitCode() {
    return g_lastExitCode;
}

void SetLastExecutableExitCode(uint32_t exitCode) {
    g_lastExitCode = static_cast<int32_t>(exitCode);
}
