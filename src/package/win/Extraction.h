// Extraction of a package's files into a folder, with the checksum test of each
// volume, progress steps, the prompt for further volumes, the stored file dates, the
// name of the setup engine and, when asked, the auto-update agent.
#pragma once

#include <cstdint>
#include <string>

#include "package/ByteSource.h"
#include "support/Progress.h"

// What extraction asks of the program that runs it: the kernel answers with its boxes
// and the state of its window. Extraction itself shows nothing.
class ExtractionHost {
  public:
    // Volume `volume` is wanted: asked for once (extraction asks again while its file
    // is still missing); false when the user cancels.
    virtual bool AskForVolume(int volume) = 0;
    // A file could not be written (`error` is the system's code), or the target folder
    // could not be made.
    virtual void ReportWriteFailure(const std::string& path, uint64_t bodySize,
                                    unsigned long error) = 0;
    virtual void ReportFolderFailure(const std::string& folder, unsigned long error) = 0;
    // True once the work must end (its window was closed): looked at whenever
    // extraction pumps messages, so it ends at its next pump.
    virtual bool StopRequested() = 0;
    // True when no one can answer (an unattended install): a volume is then never asked
    // for (a missing one cancels at once, without ejecting a disc, and one that is there
    // is taken even when every volume would be asked for), and no wait is made for a
    // person to read the progress.
    virtual bool Unattended() { return false; }

  protected:
    ~ExtractionHost() = default;
};

enum class ExtractionResult {
    Complete,    // every volume read; the engine, if the package names one, may start
    Damaged,     // a checksum not accepted, an inflate error, a record cut short
    WriteFailed, // read to its end, but a file could not be written (reported to the host)
    Cancelled,   // the user cancelled a volume prompt, or a volume is missing unattended
    Stopped,     // the host asked to stop
};

// Writes every file of the package that starts with `packagePath` (a setup file or a
// ".001" volume) below `targetDir` (no trailing backslash). Only a Complete result
// may start anything. `engineName` receives the setup engine's record name with its
// "*" and what follows it, or empty (also for every other result). `agentName`, when
// not empty, is the file name under which the auto-update agent is written into
// `targetDir`. A missing package counts as damaged.
ExtractionResult ExtractPackage(const std::string& packagePath, const std::string& targetDir,
                                const std::string& agentName, ProgressCallback progress,
                                ExtractionHost& host, bool forcePrompt, std::string& engineName);
// The same with the first volume read from `firstVolume`, the open file of
// `packagePath` (its name still finds the later volumes and dates the agent).
ExtractionResult ExtractPackage(ByteSource& firstVolume, const std::string& packagePath,
                                const std::string& targetDir, const std::string& agentName,
                                ProgressCallback progress, ExtractionHost& host, bool forcePrompt,
                                std::string& engineName);
