#include "package/win/Extraction.h"

#include <windows.h>

#include "package/AgentImage.h"
#include "package/ByteSource.h"
#include "package/Checksum.h"
#include "package/RecordStream.h"
#include "package/SafeName.h"
#include "package/Trailer.h"
#include "package/VolumeNames.h"
#include "support/FilePaths.h"
#include "support/Memory.h"
#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/win/DebugOutput.h"
#include "support/win/Disks.h"
#include "support/win/FileIO.h"
#include "support/win/Folders.h"
#include "support/win/Handles.h"
#include "support/win/MessagePump.h"
#include "support/win/SystemError.h"

namespace {

// The record loop and the reads between pieces keep the window alive at this rate. A
// pump for every piece and every record was two round trips to the window server per
// file under Wine, a second or more for a package of thousands of small files.
constexpr uint32_t kPumpIntervalMs = 10;

void Report(ProgressCallback progress, int mode, int maximum) {
    if (progress) progress(mode, 0, maximum, 0, 1, std::string());
}

void PumpBetweenPieces(void*) {
    PumpMessagesAtMostEvery(kPumpIntervalMs);
}

// The file that receives a record's body: created when missing, extended when an
// earlier record of the same name wrote it already (`existed`). The open itself tells
// which: a test before it would cost Wine a second scan of the folder for each new file.
FileHandle OpenForAppending(const std::string& path, bool& existed) {
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    existed = handle != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS;
    FileHandle file(handle);
    if (file && SeekFile(file.Get(), FILE_END, 0) < 0) file.Reset();
    return file;
}

enum class RecordResult { Written, NotWritten, Damaged, Stopped };

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// Writes the body of the stream's current record below `targetDir`. A name that would
// leave the folder is refused like a failed write: reported, and NotWritten.
[[gnu::noinline]] RecordResult ExtractRecord(RecordStream& stream, const std::string& targetDir,
                                             ProgressCallback progress, ExtractionHost& host,
                                             std::string& engineName) {
    const RecordHeader& header = stream.Current().header;
    if (!header.engineName.empty()) engineName = header.engineName;
    // Either separator may part the folders of a name; the system's is the backslash.
    const std::string name = ReplaceChar(header.name, '/', '\\');
    const std::string path = Concat(targetDir, "\\", name);
    // The removal of the folder reaches what the system's ANSI calls can name: paths
    // shorter than MAX_PATH. A longer one (a name of thousands of folders) could not be
    // written, and the folders made on the way to it would be left behind.
    const bool fits = path.size() < MAX_PATH;
    const bool safe = fits && IsSafeRecordName(name);

    unsigned long error = fits ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE;
    FileHandle file;
    bool existed = false;
    if (safe) {
        // A name with folder parts ("Docs\Readme.txt") gets its folders.
        const size_t folderLength = FolderPartLength(name);
        if (folderLength > 0)
            CreateFolderTree(Concat(targetDir, "\\", name.substr(0, folderLength)));
        file = OpenForAppending(path, existed);
        if (!file) {
            error = GetLastError();
            existed = PathExists(path);
        }
    }
    // One step for each new file (a record continuing a file makes none).
    if (!existed) Report(progress, 1, 0);
    bool written = file.Valid();
    uint64_t bodySize = 0;
    std::string_view piece;
    BodyStep step;
    while ((step = stream.ReadBody(piece)) == BodyStep::Piece) {
        bodySize += piece.size();
        // A write that takes only part of the piece (the drive filled up) is followed
        // by one for the rest, whose failure carries the system's reason.
        if (written && !WriteAll(file.Get(), piece)) {
            error = GetLastError();
            written = false;
        }
        // The reads between pieces pump messages: a close seen there ends the work.
        if (host.StopRequested()) return RecordResult::Stopped;
    }
    if (step == BodyStep::Damaged) return RecordResult::Damaged;
    if (written) {
        SetFileDosDate(file.Get(), header.stamp);
    } else {
        file.Reset();
        host.ReportWriteFailure(path, bodySize, error);
        return RecordResult::NotWritten;
    }
    return RecordResult::Written;
}

// Out of line: its locals stay out of the caller's frame (short stack addresses).
// The kernel with the package's header blocks, as the auto-update agent.
[[gnu::noinline]] void WriteAgent(ByteSource& firstVolume, int64_t firstRecordOffset,
                                  const std::string& packagePath, const std::string& targetDir,
                                  const std::string& agentName) {
    std::string head;
    if (firstRecordOffset <= 0 || !TryResize(head, static_cast<size_t>(firstRecordOffset)) ||
        ReadFully(firstVolume, 0, head.data(), head.size()) != head.size())
        return;
    const std::string agentPath = Concat(targetDir, "\\", agentName);
    WriteFileText(agentPath, MakeAgentImage(std::move(head), ReadTrailer(firstVolume)),
                  FileDosDate(packagePath), false);
    DebugPrintf("%lu New AU-Agent: %s\r\n", GetCurrentProcessId(), agentPath.c_str());
}

// Where the records of the volumes read so far end.
struct Walk {
    int64_t recordsRead = 0;
    int64_t firstRecordOffset = 0;
    bool writeFailed = false; // a file could not be written, or its name was refused
};

// One volume: checks it and writes its files. Complete when it was read to its end;
// the trailer as read decides whether another volume follows.
ExtractionResult ExtractVolume(ByteSource& source, const std::string& volumePath, int volume,
                               const std::string& packagePath, const std::string& targetDir,
                               const std::string& agentName, ProgressCallback progress,
                               ExtractionHost& host, TPackageTrailer& trailer, Walk& walk,
                               std::string& engineName) {
    TrailerPlace place;
    trailer = ReadTrailer(source, &place);
    if (volume == 1) DebugPrintf("FileInfo.FilesCount=%u\r\n", trailer.fileCount);
    if (!ChecksumAccepted(ComputePackageChecksum(source, trailer.trailerSize), trailer.checksum))
        return ExtractionResult::Damaged;
    DebugPrintf("FileLen=%lld\r\n", static_cast<long long>(place.packageEnd));
    if (trailer.magic != kPackageMagic) return ExtractionResult::Complete;
    if (volume == 1) Report(progress, 0, static_cast<int>(trailer.fileCount));

    if (!CreateFolderTree(targetDir)) host.ReportFolderFailure(targetDir, GetLastError());

    RecordStream stream(source, trailer, place, walk.recordsRead);
    stream.SetPieceHook(PumpBetweenPieces, nullptr);
    for (;;) {
        PumpMessagesAtMostEvery(kPumpIntervalMs);
        if (host.StopRequested()) return ExtractionResult::Stopped;
        const RecordStep step = stream.Next();
        if (step == RecordStep::End) break;
        const RecordResult record =
            step == RecordStep::Damaged
                ? RecordResult::Damaged
                : ExtractRecord(stream, targetDir, progress, host, engineName);
        if (record == RecordResult::Stopped) return ExtractionResult::Stopped;
        if (record == RecordResult::NotWritten) walk.writeFailed = true;
        if (record == RecordResult::Damaged) {
            DebugPrintf("%lu Damaged package %s: %s\r\n", GetCurrentProcessId(), volumePath.c_str(),
                        stream.Fault().c_str());
            return ExtractionResult::Damaged;
        }
    }
    walk.recordsRead = stream.RecordsRead();
    if (volume == 1) {
        walk.firstRecordOffset = stream.FirstRecordOffset();
        const std::string agentFile = FileNamePart(agentName);
        if (!agentFile.empty() && VolumeIsProgram(packagePath))
            WriteAgent(source, walk.firstRecordOffset, packagePath, targetDir, agentFile);
    }
    return ExtractionResult::Complete;
}

// Asks for the next volume until its file is there.
ExtractionResult WaitForVolume(const std::string& volumePath, int volume, ExtractionHost& host,
                               bool forcePrompt) {
    const bool unattended = host.Unattended();
    if ((!forcePrompt || unattended) && PathExists(volumePath)) return ExtractionResult::Complete;
    if (unattended) return ExtractionResult::Cancelled;
    const bool ejected = EjectCD(volumePath);
    DebugPrintf("%lu EjectCD(%s)=%s\r\n", GetCurrentProcessId(), volumePath.c_str(),
                TruthText(ejected));
    do {
        const bool proceed = host.AskForVolume(volume);
        WaitPumping(500, 50);
        if (host.StopRequested()) return ExtractionResult::Stopped;
        if (!proceed) return ExtractionResult::Cancelled;
    } while (!PathExists(volumePath));
    return ExtractionResult::Complete;
}

} // namespace

ExtractionResult ExtractPackage(const std::string& packagePath, const std::string& targetDir,
                                const std::string& agentName, ProgressCallback progress,
                                ExtractionHost& host, bool forcePrompt, std::string& engineName) {
    const auto firstVolume = OpenFileSource(packagePath);
    return ExtractPackage(*firstVolume, packagePath, targetDir, agentName, progress, host,
                          forcePrompt, engineName);
}

ExtractionResult ExtractPackage(ByteSource& firstVolume, const std::string& packagePath,
                                const std::string& targetDir, const std::string& agentName,
                                ProgressCallback progress, ExtractionHost& host, bool forcePrompt,
                                std::string& engineName) {
    const DWORD start = GetTickCount();
    const std::string base = VolumeBase(packagePath);
    engineName.clear();
    ExtractionResult result = ExtractionResult::Damaged;
    Report(progress, 0, 0);

    TPackageTrailer trailer{};
    Walk walk;
    std::string volumePath = packagePath;
    for (int volume = 1;;) {
        // The first volume is read from the file that the caller holds open, later ones
        // from their own files.
        std::unique_ptr<ByteSource> laterVolume;
        if (volume > 1 && PathExists(volumePath)) laterVolume = OpenFileSource(volumePath);
        ByteSource* const file = volume == 1 ? &firstVolume : laterVolume.get();
        if (file && file->IsOpen()) {
            result = ExtractVolume(*file, volumePath, volume, packagePath, targetDir, agentName,
                                   progress, host, trailer, walk, engineName);
            if (result != ExtractionResult::Complete) break;
        }
        if (!(trailer.flags & kFlagMultiVolume)) break;
        // Disks change from here on: the system must not start what is on them.
        SetAutoPlayCancel(true);
        ++volume;
        volumePath = VolumePath(base, volume);
        result = WaitForVolume(volumePath, volume, host, forcePrompt);
        Report(progress, 1, 0);
        if (result != ExtractionResult::Complete) break;
    }

    // The other files are still written (and their failures reported), but a package
    // that is not whole on disk starts nothing.
    if (result == ExtractionResult::Complete && walk.writeFailed)
        result = ExtractionResult::WriteFailed;
    if (result != ExtractionResult::Complete) engineName.clear();
    DebugPrintf("\r\n");
    DebugPrintf("UnCompressTime: %lu MS\r\n", GetTickCount() - start);
    // Lets a person see the bar's end.
    if (result != ExtractionResult::Stopped && !host.Unattended()) WaitPumping(500, 50);
    return result;
}
