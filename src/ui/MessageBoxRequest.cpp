/*
 * Turns a wrapper's arguments into the text, caption and style for the box, and supplies defaults
 * for an empty caption or button list. Style flags are only added, so the bits the caller passed
 * survive.
 */
#include "ui/MessageBoxRequest.h"

#include "support/Lists.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"
#include "ui/MessageBoxButtons.h"

BoxRequest PrepareBoxRequest(uintptr_t owner, std::string_view text, std::string_view caption,
                             int charset, uint32_t style) {
    BoxRequest request{std::string(text), std::string(caption), style};
    if (IsRightToLeftCharset(charset))
        request.style |= kBoxRightAligned | kBoxRightToLeft;
    if (owner == kOwnerNone) {
        // The heading shouts a default caption; the title bar keeps it as it is.
        std::string heading = request.caption;
        // Only this copy is changed; request.caption goes on to the title bar untouched.
        if (PosFrom(heading, kDefaultCaptionList, 1) > 0) heading = UpperCaseAscii(heading);
        request.text = Concat("<<b>", heading, "</b><P><P>", request.text, "<P>");
    }
    if (owner == kOwnerActiveNoClose) request.style |= kBoxCloseDisabled;
    request.style |= kBoxTaskModalFlags;
    return request;
}

std::string CaptionOrDefault(std::string_view caption, WrapperCaption fallback) {
    // The enum value serves as the field index, so WrapperCaption must keep the order of the
    // default caption list.
    return caption.empty() ? ListItem(kDefaultCaptionList, fallback) : std::string(caption);
}

std::string ButtonsOrDefault(std::string_view buttons) {
    return std::string(buttons.empty() ? kDefaultButtonList : buttons);
}
