/*
 * Keeps the abort request in one flag; reading it does not clear it.
 */
#include "support/DownloadAbort.h"

namespace {
bool g_downloadAbort = false;
}

void SetDownloadAbort(bool abort) {
    g_downloadAbort = abort;
}

bool DownloadAbortRequested() {
    return g_downloadAbort;
}
