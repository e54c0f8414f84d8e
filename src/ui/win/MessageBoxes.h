// The message boxes that the rest of the program shows: default captions and
// buttons, the bold caption heading, right-to-left text for Hebrew and Arabic.
//
// `owner` is a window, or one of the codes of ui/MessageBoxRequest.h made into a
// handle with BoxOwner: 0 heads the text with the caption, 2 disables Close; with
// any code the box belongs to the thread's active window. `buttons` is a button list
// in the order of the standard one ("|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|");
// `charset` the character set of the language in use.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/MessageBoxRequest.h"

inline HWND BoxOwner(BoxOwnerCode code) {
    return reinterpret_cast<HWND>(code);
}

// With no one to answer (an unattended run), no box is shown: each returns at once as
// if no button were pressed (0; Yes/No and OK/Cancel read false). Off until set.
void SetUnattended(bool unattended);

// The box with every argument as given; returns the button code (0 for none).
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                   const std::string& buttons, int charset, uint32_t style, int timeoutMs);

// The wrappers: an empty caption becomes "Error", "Attention" or "Confirm", an empty
// button list the standard one.
void ErrorBox(HWND owner, const std::string& text, const std::string& caption,
              const std::string& buttons, int charset);
void AttentionBox(HWND owner, const std::string& text, const std::string& caption,
                  const std::string& buttons, int charset, int timeoutMs);
// True for Yes; the time-out presses Yes.
bool ConfirmYesNo(HWND owner, const std::string& text, const std::string& caption,
                  const std::string& buttons, int charset, int timeoutMs);
// True for OK.
bool ConfirmOkCancel(HWND owner, const std::string& text, const std::string& caption,
                     const std::string& buttons, int charset);
