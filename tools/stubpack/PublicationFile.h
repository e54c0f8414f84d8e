// The INFO file of a release: what the product's agents fetch at every check to learn
// of a new version, and the pin of the update they then take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IniText.h"

struct Publication {
    std::string downloadUrl; // the folder of the update, without a final "/"
    std::string updateName;
    int64_t updateSize = 0;
    std::string updateSha256; // lower-case hex
    int32_t version = 0;
    // 0: made from everything else the file says, so that any change of the release
    // (another file, other options) is offered again at once, and the same release
    // published twice is not.
    int32_t stamp = 0;
    std::string programName;
    std::string runningProcess;
    std::string shutDownMethod; // one of kShutDownMethods' texts, or empty
    std::string validVersions;
    bool confirmDownload = false;
    bool downloadNoticeOnly = false;
    bool confirmInstall = false;
    bool installNoticeOnly = false;
    bool background = false;
    bool informFinish = false;
    bool restartProcess = false;
    bool removeStartUpShortcut = false;
    bool removeCheckForUpdateShortcut = false;
    std::optional<int> rolloutPercent;
};

// The methods the agent knows of stopping the product, by the short name an author
// gives ("close") and the text the agent compares ("Using WM_CLOSE").
struct ShutDownMethodName {
    const char* option;
    const char* text;
};
extern const ShutDownMethodName kShutDownMethods[5];

// The entries of the file, in file order, with the stamp made when it is 0.
std::vector<IniEntry> PublicationEntries(const Publication& publication);

// A stamp made from the text of the other entries: never 0, which is the stamp of an
// ORIGINAL file that was never offered anything.
int32_t StampOf(std::string_view text);

// Why `list` cannot be "ValidVersions" (installed versions, comma-separated, no
// blanks: the agent matches ",4," in ",3,4,"), or empty.
std::string ValidVersionsFault(std::string_view list);
