#include "support/LogText.h"

#include "support/AgentCopyName.h"
#include "support/FilePaths.h"
#include "support/Numbers.h"
#include "support/PathText.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

std::string LogLineText(std::string_view timeText, uint32_t threadId, std::string_view indent,
                        std::string_view message) {
    std::string line(timeText);
    line += ' ';
    line += PadLeft(DecimalText(threadId), 5, ' ');
    line += indent;
    line += message;
    line += "\r\n";
    return line;
}

std::string LogFileNameFor(std::string_view exePath) {
    const size_t folderLength = FolderPartLength(exePath);
    std::string name(exePath.substr(folderLength));
    // The plain agent and its copy write one log, named after the copy.
    if (!StartsWith(kAgentCopyPrefix, name, false)) name = AgentCopyName(name);
    return SetTrailingBackslash(exePath.substr(0, folderLength), true) +
           ChangeFileExtension(name, ".log");
}
