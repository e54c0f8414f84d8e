// The process-wide request to stop a running download: set when the main window is
// closed or destroyed, tested by the download loops.
#pragma once

void SetDownloadAbort(bool abort);
bool DownloadAbortRequested();
