// The kernel's answers to what extraction asks: the space question, the volume prompt
// and the failure boxes in the package's language, and the end of the work once the
// run has ended.
#pragma once

#include <string>

#include "package/FileInfo.h"
#include "package/win/Extraction.h"

// True when the run may go on: no question was needed, or the user answered Yes;
// `unattended`, nothing is asked and it is true when the files fit.
bool ConfirmTempSpace(const std::string& targetDir, const TGFileInfo& package,
                      bool unattended = false);

class ExtractionPrompts final : public ExtractionHost {
  public:
    explicit ExtractionPrompts(const TGFileInfo& package);

    bool AskForVolume(int volume) override;
    // Only the first failed write of the process is shown.
    void ReportWriteFailure(const std::string& path, uint64_t bodySize,
                            unsigned long error) override;
    void ReportFolderFailure(const std::string& folder, unsigned long error) override;
    // True once the loop has ended (the main window destroyed, the loop's end requested).
    bool StopRequested() override;
    // A quiet run.
    bool Unattended() override;

    const std::string& Buttons() const { return buttons_; }
    int Charset() const { return charset_; }

  private:
    std::string volumeText_; // holds the placeholder "<DISK_NUM>"
    std::string volumeCaption_;
    std::string buttons_;
    int charset_;
};
