#include "kernel/ExtractionPrompts.h"

#include "kernel/KernelRun.h"
#include "package/SpaceRules.h"
#include "package/win/PackageWin.h"
#include "support/Lists.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/win/Disks.h"
#include "support/win/FileIO.h"
#include "support/win/SystemError.h"
#include "ui/LanguageStrings.h"
#include "ui/LanguageTexts.h"
#include "ui/PackageLanguage.h"
#include "ui/win/MessageBoxes.h"

namespace {

// Failed file writes of this process: only the first one is shown to the user.
int g_saveFailureCount = 0;

} // namespace

ExtractionPrompts::ExtractionPrompts(const TGFileInfo& package)
    : volumeText_(LangString(package, kVolumePromptText.key, kVolumePromptText.defaultText)),
      volumeCaption_(LangString(package, kAttentionText, kAttentionText)),
      buttons_(LangString(package, kButtonTextKey, kDefaultButtonText)),
      charset_(LangCharset(package)) {}

bool ExtractionPrompts::AskForVolume(int volume) {
    // For volume 2 the default text reads "Please insert <B>DISK #2</B> and press OK to continue".
    const std::string text = ReplaceAllText(volumeText_, "<DISK_NUM>", DecimalText(volume));
    return ConfirmOkCancel(BoxOwner(kOwnerNone), text, volumeCaption_, buttons_, charset_);
}

void ExtractionPrompts::ReportWriteFailure(const std::string& path, uint64_t bodySize,
                                           unsigned long error) {
    // The count rises before the stop test, so a failure during the shutdown also uses up the one
    // box.
    if (++g_saveFailureCount != 1 || StopRequested()) return;
    // Data Size is what was to be written and File Size what is on the disk now; with the free
    // bytes they show whether the disk ran full.
    const std::string text =
        Concat(path, "<P><P>Unable to save Extracted File!<P><P>", ErrorCodeText(error),
               "<P>  Data Size: <T>", DecimalText(bodySize), " Bytes<P>  File Size:  <T>",
               DecimalText(FileSizeOf(path)), " Bytes<P>  Bytes Free: <T>",
               DecimalText(static_cast<long long>(DiskFree(path))), " Bytes");
    ErrorBox(BoxOwner(kOwnerNone), text, std::string(), std::string(), 0);
}

void ExtractionPrompts::ReportFolderFailure(const std::string& folder, unsigned long error) {
    // Unlike write failures these are not counted: a box appears for each folder that fails.
    if (StopRequested()) return;
    ErrorBox(BoxOwner(kOwnerNone),
             Concat(folder, "<P><P>Unable to create Directory!<P><P>", ErrorCodeText(error)),
             std::string(), std::string(), 0);
}

bool ExtractionPrompts::Unattended() {
    return QuietRun();
}

bool ExtractionPrompts::StopRequested() {
    return TheRun().stop.LoopEnded();
}

bool ConfirmTempSpace(const std::string& targetDir, const TGFileInfo& package, bool unattended) {
    const double required = package.RequiredSpace(ClusterSize(targetDir));
    const double available = DiskFree(targetDir);
    // No one to ask: go on only when the files fit.
    if (unattended) return required < available;
    const SpaceQuestionTexts texts{
        LangString(package, kSpaceInformText.key, kSpaceInformText.defaultText),
        LangString(package, kSpaceLimitedText.key, kSpaceLimitedText.defaultText),
        LangString(package, kSpaceRequiredText.key, kSpaceRequiredText.defaultText),
        LangString(package, kSpaceAvailableText.key, kSpaceAvailableText.defaultText),
        LangString(package, kSpaceProceedText.key, kSpaceProceedText.defaultText),
    };
    const std::string question =
        SpaceQuestion(texts, targetDir, required, available, package.AlwaysInformSpace());
    if (question.empty()) return true;
    return ConfirmYesNo(
        BoxOwner(kOwnerNone), question, LangString(package, kConfirmText, kConfirmText),
        LangString(package, kButtonTextKey, kDefaultButtonText), LangCharset(package), 0);
}
