// What the message-box wrappers make of their arguments before the box is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Owner codes that a caller may pass instead of a window: the box is then owned by
// the thread's active window.
enum BoxOwnerCode : uintptr_t {
    kOwnerNone = 0,          // and the caption heads the text in bold
    kOwnerActive = 1,        // nothing else
    kOwnerActiveNoClose = 2, // and the box's Close command is disabled
    kOwnerCodeLimit = 3,     // values from here on are windows
};

// The flags with which the system's message box would be task-modal, brought to the
// foreground and topmost; the box itself always is.
inline constexpr uint32_t kBoxTaskModalFlags = 0x52000;

// The Hebrew and Arabic character sets.
inline constexpr int kHebrewCharset = 177;
inline constexpr int kArabicCharset = 178;
// Texts of these character sets read from right to left.
inline bool IsRightToLeftCharset(int charset) {
    return charset == kHebrewCharset || charset == kArabicCharset;
}

enum WrapperCaption { kErrorCaption, kAttentionCaption, kConfirmCaption };

struct BoxRequest {
    std::string text;
    std::string caption;
    uint32_t style = 0;
};

// Right-to-left flags for the Hebrew and Arabic character sets; for owner code 0
// the caption as a bold heading of the text (upper-cased there when it is one of the
// default captions; the title keeps the caption as given); for owner code 2 the disabled Close
// command; the task-modal flags.
BoxRequest PrepareBoxRequest(uintptr_t owner, std::string_view text, std::string_view caption,
                             int charset, uint32_t style);

// The wrappers' defaults for an empty caption and an empty button list.
std::string CaptionOrDefault(std::string_view caption, WrapperCaption fallback);
std::string ButtonsOrDefault(std::string_view buttons);
