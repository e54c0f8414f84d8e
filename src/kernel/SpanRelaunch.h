// The first level of an installer whose volumes are on CDs: it cannot stay running
// from the disc while the user changes discs, so it copies itself to the temporary
// folder, starts the copy on the second level and ends.
#pragma once

// Copies the running file to SetupTempDir\Y_<its name> and starts the copy, hidden,
// with the command tail and "/SpanCdLvl=2", "/SpanDiskFName1=" (the running file's
// path + ".001", the first volume) and "/OriginExe=" (the running file's path).
// Failures are not reported: the caller ends either way.
void RelaunchFromTemp();
