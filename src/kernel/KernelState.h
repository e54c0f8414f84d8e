// What the whole kernel process shares: the descriptor of its own file, its role, the
// class name of its main window and the exit code it ends with.
#pragma once

#include <cstdint>
#include <string>

#include "package/FileInfo.h"

// The descriptor of the running executable; empty until OpenStubFileInfo.
const TGFileInfo& StubFileInfo();
// Reads the running executable's own package; also sets ThisIs_AutoUpdateProg.
void OpenStubFileInfo();
// Puts `info` in place of the running executable's descriptor (for test programs
// that play the kernel's part).
void UseStubFileInfo(const TGFileInfo& info);
void ReleaseStubFileInfo();

// The running file is an auto-update agent (trailer byte 69 not zero).
bool ThisIs_AutoUpdateProg();

// Class name of the main window: the key of the single-instance test.
const std::string& StubClassName();
void SetStubClassName(const std::string& name);

// The process's exit code: the setup engine's when one ran; else 0, or one of the
// codes below, which deployment tools read from installers.
uint32_t StubExitCode();
void SetStubExitCode(uint32_t code);
// No engine ran because the user cancelled: No to a question, Cancel at a volume
// prompt, a close of the window during the work.
inline constexpr uint32_t kExitUserCancelled = 1602;
// No engine ran because something failed: a damaged package, no engine in it, an
// engine that could not be started, a failed download or a refused file.
inline constexpr uint32_t kExitInstallFailure = 1603;
