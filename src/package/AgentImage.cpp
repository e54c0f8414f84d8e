#include "package/AgentImage.h"

#include <cstring>

#include "package/ExecutionLevel.h"

std::string MakeAgentImage(std::string head, TPackageTrailer trailer) {
    if (head.size() >= static_cast<size_t>(kEndPointerLowOffset) + 4)
        std::memset(head.data() + kEndPointerLowOffset, 0, 4);
    // A kernel without the level field (another builder's) keeps its manifest.
    SetExecutionLevel(head, kAsInvoker);
    trailer.isAutoUpdateProg = 1;
    trailer.trailerSize = kTrailerSize;
    head.append(TrailerBytes(trailer));
    return head;
}
