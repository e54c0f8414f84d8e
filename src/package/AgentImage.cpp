/*
 * Edits its own by-value copies of the head and the trailer, then joins them; the caller's trailer
 * stays unchanged.
 */
#include "package/AgentImage.h"

#include <cstring>

std::string MakeAgentImage(std::string head, TPackageTrailer trailer) {
    if (head.size() >= static_cast<size_t>(kEndPointerLowOffset) + 4)
        std::memset(head.data() + kEndPointerLowOffset, 0, 4);
    trailer.isAutoUpdateProg = 1;
    trailer.trailerSize = kTrailerSize;
    head.append(TrailerBytes(trailer));
    return head;
}
