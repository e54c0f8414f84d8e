// The kernel's own modal message box: a read-only rich-edit text with a small
// mark-up (see ui/Markup.h), up to three buttons captioned from a list string, an
// icon strip, and an optional time-out that presses the first button.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Shows the box and returns the code of the chosen button (1 OK ... 7 No, as the
// system's message box), or 0 when it was closed without one. `style` takes the
// system's button-set, icon and default-button bits, and the flags of
// ui/MessageBoxButtons.h. `timeoutMs` above 0 presses the first button after that time.
int MarkupMessageBox(HWND owner, const std::string& text, const std::string& caption, int timeoutMs,
                     uint32_t style, const std::string& buttonList);
