/*
 * Shows the program's message boxes through one path. The four wrappers fill in default captions
 * and button lists, add a fixed style and call ShowMessageBox, which prepares the request, settles
 * the owner window and runs the box. The confirming wrappers reduce the button code to a bool,
 * while the other two drop it. A single flag, read at the start of each call, turns them all off.
 */
#include "ui/win/MessageBoxes.h"

#include "support/win/MessagePump.h"
#include "ui/MessageBoxButtons.h"
#include "ui/win/MarkupMessageBox.h"

namespace {

constexpr uint32_t kErrorStyle = MB_OK | MB_ICONHAND;
constexpr uint32_t kAttentionStyle = MB_OK | MB_ICONEXCLAMATION;
// The low bits choose the buttons and the higher ones the icon: 0x04 | 0x20 gives 0x24.
constexpr uint32_t kYesNoStyle = MB_YESNO | MB_ICONQUESTION;
constexpr uint32_t kOkCancelStyle = MB_OKCANCEL | MB_ICONQUESTION;

bool g_unattended = false;

} // namespace

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                   const std::string& buttons, int charset, uint32_t style, int timeoutMs) {
    // A box that no one can answer would hold the run for ever.
    if (g_unattended) return 0;
    const auto ownerValue = reinterpret_cast<uintptr_t>(owner);
    // Takes the owner value as passed, so this must run before the next step replaces a code with
    // a real window.
    const BoxRequest request = PrepareBoxRequest(ownerValue, text, caption, charset, style);
    // A null owner counts as code 0 and is replaced too; the result is still null when the thread
    // has no active window.
    if (ownerValue < kOwnerCodeLimit) owner = GetActiveWindow();
    const int result =
        MarkupMessageBox(owner, request.text, request.caption, timeoutMs, request.style, buttons);
    // Lets the windows that the box covered repaint before the caller goes on.
    WaitPumping(100, 0);
    return result;
}

// Affects only later calls; a box already open stays until it is answered or times out.
void SetUnattended(bool unattended) {
    g_unattended = unattended;
}

void ErrorBox(HWND owner, const std::string& text, const std::string& caption,
              const std::string& buttons, int charset) {
    ShowMessageBox(owner, text, CaptionOrDefault(caption, kErrorCaption), ButtonsOrDefault(buttons),
                   charset, kErrorStyle, 0);
}

void AttentionBox(HWND owner, const std::string& text, const std::string& caption,
                  const std::string& buttons, int charset, int timeoutMs) {
    ShowMessageBox(owner, text, CaptionOrDefault(caption, kAttentionCaption),
                   ButtonsOrDefault(buttons), charset, kAttentionStyle, timeoutMs);
}

bool ConfirmYesNo(HWND owner, const std::string& text, const std::string& caption,
                  const std::string& buttons, int charset, int timeoutMs) {
    return ShowMessageBox(owner, text, CaptionOrDefault(caption, kConfirmCaption),
                          ButtonsOrDefault(buttons), charset, kYesNoStyle, timeoutMs) == kBoxYes;
}

bool ConfirmOkCancel(HWND owner, const std::string& text, const std::string& caption,
                     const std::string& buttons, int charset) {
    // Only the OK code counts as consent, so Cancel and 0 both read false.
    return ShowMessageBox(owner, text, CaptionOrDefault(caption, kConfirmCaption),
                          ButtonsOrDefault(buttons), charset, kOkCancelStyle, 0) == kBoxOk;
}
