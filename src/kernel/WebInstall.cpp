#include "kernel/WebInstall.h"

#include <windows.h>

#include "kernel/KernelRun.h"
#include "kernel/Launch.h"
#include "kernel/MainWindow.h"
#include "net/ErrorPage.h"
#include "net/win/HttpClient.h"
#include "package/ExecutionLevel.h"
#include "package/SpaceRules.h"
#include "package/Trailer.h"
#include "package/win/HeldFile.h"
#include "support/FilePaths.h"
#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/PathText.h"
#include "support/TextEdit.h"
#include "support/win/CommandLine.h"
#include "support/win/FileIO.h"
#include "support/win/Folders.h"
#include "support/win/MessagePump.h"
#include "support/win/SystemInfo.h"
#include "ui/LanguageStrings.h"
#include "ui/LanguageTexts.h"
#include "ui/PackageLanguage.h"
#include "ui/win/MessageBoxes.h"

namespace {

// A certificate that follows the package is at most this long; a longer tail is kept.
constexpr uint64_t kCertificateLimit = 10000;
// Trailer byte 69 (IsAutoUpdateProg) lies this many bytes before the end of the file.
constexpr size_t kAgentByteFromEnd = 5;

// The web installer's own agent: the running file without a signature that follows
// its package, marked as an agent, and asking for no more than the invoker's rights
// (see MakeAgentImage).
void WriteWebInstallerAgent(const std::string& agentName) {
    std::string data = ReadFilePart(ExePath());
    const uint64_t end = PackageEndPointer(data);
    if (end < data.size() && data.size() - end < kCertificateLimit)
        data.resize(static_cast<size_t>(end));
    if (data.size() > kAgentByteFromEnd) data[data.size() - kAgentByteFromEnd] = 1;
    SetExecutionLevel(data, kAsInvoker);
    WriteFileText(Concat(SetupTempDir(), "\\", agentName), data, FileDosDate(ExePath()), false);
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// The file belongs to this installer: the same web token and, when this installer
// pins one, the same SHA-256. A pin that CNG cannot check counts as not matched, and so
// does a file that someone holds open for writing.
[[gnu::noinline]] bool BelongsToThisInstaller(HeldFile& file) {
    if (!file.IsOpen()) return false;
    const TGFileInfo& self = StubFileInfo();
    if (!self.SameWebToken(TGFileInfo(file.Source()))) return false;
    const std::string pin = self.WebFileSha256();
    return pin.empty() || file.MatchesPin(pin);
}

} // namespace

void RunWebInstaller(const std::string& agentName) {
    const TGFileInfo& self = StubFileInfo();
    if (!agentName.empty()) WriteWebInstallerAgent(agentName);
    std::string source = self.WebUrl();
    const std::string fileName = FileNamePart(self.WebFileName());
    if (!self.WebAlwaysDownload() && !fileName.empty() && PathExists(ExeDir(true) + fileName))
        source = ExeDir(false);
    WebDownloadSetup(SetupTempDir(), source, fileName);
}

void WebDownloadSetup(const std::string& tempFolder, const std::string& source,
                      const std::string& fileName) {
    const TGFileInfo& self = StubFileInfo();
    const std::string buttons = LangString(self, kButtonTextKey, kDefaultButtonText);
    const int charset = LangCharset(self);
    std::string errorText;
    bool declined = false; // No to the download question
    bool deleteAfter = false;
    const std::string localPath = SetTrailingBackslash(source, true) + fileName;
    // Hidden, the download is not asked about: it goes ahead.
    const bool hide = HiddenRun();
    const std::string url = Concat(source, "/", fileName);
    std::string target;

    if (!fileName.empty() && PathExists(localPath)) {
        // A file beside the installer is used in place: no question, no download.
        target = localPath;
    } else {
        SetStatusText(StatusLineHandle(),
                      LangString(self, kDownloadingText.key, kDownloadingText.defaultText),
                      LangFontName(self), LangFontSize(self), charset);
        if (self.AskBeforeDownload() && !hide) {
            // Not a number shows as 0, as FormatMegabytes shows a negative one.
            const int64_t size = ParseInt64(self.WebFileSize()).value_or(0);
            const std::string text = ReplaceAllText(
                LangString(self, kDownloadQuestionText.key, kDownloadQuestionText.defaultText),
                "<SIZE>", FormatMegabytes(static_cast<double>(size)));
            declined = !ConfirmYesNo(BoxOwner(kOwnerNone), text,
                                     LangString(self, kConfirmText, kConfirmText), buttons, charset,
                                     0); // no time-out
        }
        // No connection is said even after a No.
        std::string reason;
        if (!InternetConnected(reason)) {
            errorText = LangString(self, kNoConnectionText.key, kNoConnectionText.defaultText);
            if (!reason.empty()) Append(errorText, "<P><P>", reason);
        }
        StopRequest& stop = TheRun().stop;
        stop.StartWork();
        target = TempDir(true) + fileName;
        if (!declined && errorText.empty()) {
            // A file of that name left by an earlier run that did not end is never
            // checked or run in place of this download.
            DeleteFileA(target.c_str());
            std::string content;
            // The descriptor announces the real file's size (which its pin makes exact): a
            // larger answer is not this installer's file. No size, no limit.
            const int64_t limit = ParseInt64(self.WebFileSize()).value_or(0);
            HTTP_DownloadFile_Incremental(hide ? nullptr : MainWindowHandle(), url, target, content,
                                          MainProgressCallback, limit > 0 ? limit : 0, stop,
                                          kFullSpeed, errorText);
            // A download that ended without a text but without the whole file (a body
            // cut short) has nothing to check: its partial file waits for the next run.
            if (errorText.empty() && !PathExists(target)) errorText = OpenFailureText(url);
        }
        if (!declined && errorText.empty()) deleteAfter = true;
        // A person sees the bar full, then empty again.
        if (!stop.LoopEnded()) {
            ReaderPause(300, 0);
            MainProgressCallback(0, 0, 10, 0, 1, std::string());
            ReaderPause(700, 0);
        }
    }

    const bool loopEnded = TheRun().stop.LoopEnded();
    if (!declined && errorText.empty()) {
        // Held from its check to the end of its extraction: what is checked is what runs,
        // even when the file lies beside the installer where others may write.
        HeldFile file(target);
        if (!BelongsToThisInstaller(file))
            errorText = Check404Page(target, {}, url, kBadTokenText);
        else if (!loopEnded)
            ExtractAndRunSetup(tempFolder, file.Source(), target, std::string(), CommandTail(),
                               !hide);
    }
    if (deleteAfter) DeleteFileA(target.c_str());

    if (!declined && errorText.empty()) return;
    // No engine ran: the user declined or stopped the download, or it failed.
    const bool cancelled = declined || errorText == kDownloadAbortedText || loopEnded;
    SetStubExitCode(cancelled ? kExitUserCancelled : kExitInstallFailure);
    // A closed window ends the work without a further box.
    if (!errorText.empty() && !loopEnded)
        ErrorBox(BoxOwner(kOwnerNone), errorText, LangString(self, kErrorText, kErrorText), buttons,
                 charset);
}
