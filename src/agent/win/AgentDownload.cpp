#include "agent/win/AgentDownload.h"

#include <windows.h>

#include "agent/UpdateDecision.h"
#include "agent/win/AgentBoxes.h"
#include "agent/win/AgentHost.h"
#include "agent/win/AgentSettings.h"
#include "agent/win/AgentState.h"
#include "agent/win/InfoFile.h"
#include "agent/win/SignedInfo.h"
#include "net/ErrorPage.h"
#include "net/win/HttpClient.h"
#include "support/FilePaths.h"
#include "support/Memory.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/win/DebugLog.h"
#include "support/win/DebugOutput.h"
#include "support/win/FileIO.h"
#include "support/win/MessagePump.h"
#include "support/win/SystemInfo.h"

namespace {

// True for files only: a folder of that name counts as missing, so the search goes on to the web.
bool PathExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder path: a drive ("C:...") or a network path ("\\server\...").
bool IsLocalPath(const std::string& path) {
    // The search from position 0 backwards tests only the beginning of the text. A web address
    // such as "http:..." has its colon further back and is not local.
    return (path.size() > 1 && path[1] == ':') || path.rfind("\\\\", 0) == 0;
}

// Fills the bar in three seconds, as a local copy is too quick to be seen.
void ShowLocalProgress() {
    const ProgressCallback progress = TheAgentHost().Progress();
    progress(0, 0, 10, 0, 1, {});
    for (int step = 0; step < 10; ++step) {
        progress(1, 0, 0, 0, 0, {});
        WaitPumping(300, 0);
    }
    progress(0, 0, 0, 0, 0, {});
}

// The largest answer taken for a file of `kind`.
int64_t DownloadLimit(DownloadKind kind) {
    if (kind == kUpdateDownload) return AgentDownloadLimit(SizeOfUpdateFile(), false);
    if (kind == kInformDownload) return AgentDownloadLimit(SizeOfInformFile(), true);
    return kAgentTextLimit;
}

// The text of a failed UPDATE or INFORM download.
std::string DownloadFailureText(const std::string& path) {
    if (TheAgentHost().Stop().WorkStopped()) return ReadAgentText("s3", "File Download Aborted!");
    const bool local = IsLocalPath(path);
    return Concat(
        path, "<P><P>",
        ReadAgentText(local ? "s4" : "s5", local ? "File not Found!" : "Unable to Download File!"));
}

} // namespace

bool DownloadFileAU(std::string source, const std::string& fileNameGiven, DownloadKind kind,
                    std::string& errorText) {
    bool ready = false;
    std::string content;
    errorText.clear();
    std::string localFile;
    const std::string fileName = FileNamePart(fileNameGiven);
    const bool testMode = TestModeOn();
    if (testMode) source = TestModeUrl();

    std::string path = Concat(source, "\\", fileName);
    const bool exists = PathExists(path);
    DebugPrintf("%lu DownloadFileAU: %s %s\r\n", GetCurrentProcessId(), TruthText(exists),
                path.c_str());
    WriteLogf("TestMode=%s", TruthText(testMode));
    WriteLogf("Download START: %s", path.c_str());
    const bool interactive = IsInteractiveCheck();
    const bool visible =
        kind == kUpdateDownload && AgentOption(kConfirmBeforeDownload) && !interactive;
    AgentHost& host = TheAgentHost();
    if (visible) ShowWindow(host.Window(), SW_SHOW);
    ShowDownloadStatus(kind);

    if (exists) {
        // A file of a folder has the limit of a download.
        if (FileSizeOf(path) > static_cast<uint64_t>(DownloadLimit(kind)))
            errorText = Concat(path, kDownloadSizeErrorText);
        else
            content = ReadFilePart(path);
        if (kind != kInfoDownload && !content.empty()) {
            localFile = DownloadedFilePath(kind);
            if (!localFile.empty()) WriteFileText(localFile, content);
            if (visible) ShowLocalProgress();
        }
    } else if (kind != kInfoDownload && DownloadedFilePath(kind).empty()) {
        errorText = Concat(TempDir(false), "<P><P>Unable to create Directory!");
    } else if (!testMode && InternetConnected()) {
        WaitPumping(500, 0);
        path = Concat(source, "/", fileName);
        host.Stop().StartWork();
        if (kind != kInfoDownload) localFile = DownloadedFilePath(kind);
        HTTP_DownloadFile_Incremental(interactive ? host.Window() : nullptr, path, localFile,
                                      content, host.Progress(), DownloadLimit(kind), host.Stop(),
                                      interactive ? kFullSpeed : kPacedReads, errorText);
        WaitPumping(500, 0);
    }

    if (visible) ShowWindow(host.Window(), SW_HIDE);
    WriteLogf("Download END:   %s", path.c_str());

    if (kind == kInfoDownload) {
        if (errorText.empty() && !content.empty()) errorText = Check404Page({}, content, path, {});
        // With an update key, only a signed INFO file counts; a refused one ends the
        // check as one that could not be fetched.
        if (errorText.empty() && !content.empty() &&
            InfoSignatureAccepted(content, source, fileName, exists, errorText)) {
            WriteFileText(InfoFilePath(), content);
            ready = true;
        }
        if (!errorText.empty()) WriteLogf("ERROR: %s", errorText.c_str());
        return ready;
    }
    if (errorText.empty()) {
        {
            HeldFile file(localFile);
            ready = CheckDownloadedToken(file, kind);
        }
        if (!ready) {
            const std::string message = Check404Page(localFile, {}, path, kBadTokenText);
            DeleteFileA(localFile.c_str());
            WriteLogf("ERROR: %s", message.c_str());
            AgentErrorBox(kOwnerNone, message);
        }
    } else if (path.size() > 2 && AgentOption(kConfirmBeforeDownload)) {
        const std::string message = DownloadFailureText(path);
        WriteLogf("ATTENTION: %s", message.c_str());
        AgentAttentionBox(kOwnerNone, message);
    }
    return ready;
}

void ShowDownloadStatus(int kind) {
    // By kind: the language key and its default text.
    static const char* const kStatusTexts[][2] = {
        {"s31", "Downloading INFO File..."},
        {"s32", "Downloading UPDATE File..."},
        {"s33", "Downloading INFORM File..."},
    };
    std::string text;
    if (kind >= kInfoDownload && kind <= kInformDownload) {
        const char* const* entry = kStatusTexts[kind - kInfoDownload];
        text = ReadAgentText(entry[0], entry[1]);
    }
    const AgentFont font = ReadAgentFont();
    TheAgentHost().ShowStatus(text, font.name, font.size, font.charset);
}

std::string DownloadedFilePath(DownloadKind kind) {
    const std::string folder = TheAgentHost().Temp().DownloadDir();
    if (folder.empty()) return folder;
    return folder + (kind == kUpdateDownload ? "\\update.exe" : "\\inform.txt");
}

std::string HeldFileText(HeldFile& file) {
    std::string text;
    if (!file.IsOpen()) return text;
    const int64_t size = file.Source().Size();
    if (size <= 0 || !TryResize(text, static_cast<size_t>(size))) return std::string();
    text.resize(ReadFully(file.Source(), 0, text.data(), text.size()));
    return text;
}

bool CheckDownloadSize(std::string source, const std::string& updateName,
                       const std::string& informName) {
    const bool inform = IsAutoInform();
    const int32_t expected = inform ? SizeOfInformFile() : SizeOfUpdateFile();
    const std::string name = FileNamePart(inform ? informName : updateName);
    int32_t actual = -1;
    const bool testMode = TestModeOn();
    if (testMode) source = TestModeUrl();
    std::string path = Concat(source, "\\", name);
    if (PathExists(path)) {
        actual = static_cast<int32_t>(FileSizeOf(path));
    } else if (!testMode && InternetConnected()) {
        path = Concat(source, "/", name);
        TheAgentHost().Stop().StartWork();
        actual = HTTP_GetFileSize(path, TheAgentHost().Stop());
    }
    const bool matches = DownloadSizeMatches(actual, expected);
    if (!matches) {
        WriteLogf("  InfoSize=%d", expected);
        WriteLogf("  HttpSize=%d", actual);
        WriteLogf("  URL=%s", path.c_str());
    }
    return matches;
}
