// The progress callback that long operations drive and the main window serves.
#pragma once

#include <string>

// Mode 0 sets up: range up to `maximum`, position `position`, step `step`.
// Mode 1 advances by one step. Other modes do nothing. `minimum` and `text` are
// passed for the callers' sake and not used by the window.
using ProgressCallback = void (*)(int mode, int minimum, int maximum, int position, int step,
                                  const std::string& text);
