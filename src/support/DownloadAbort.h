// The process-wide request to stop a running download: set when the main window is
// closed or destroyed, tested by the download loops.
#pragma once

// The reason that an aborted download gives.
alignas(1) inline constexpr char kDownloadAbortedText[] = "Download Aborted";

void SetDownloadAbort(bool abort);
bool DownloadAbortRequested();
