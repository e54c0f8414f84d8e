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
#include "ui/win/MessageBoxes.h"

namespace {

// Failed file writes of this process: only the first one is shown to the user.
int g_saveFailureCount = 0;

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

void ShowSaveFailure(const std::string& path, uint64_t bodySize, unsigned long error) {
    if (++g_saveFailureCount != 1) return;
    const std::string text =
        Concat(path, "<P><P>Unable to save Extracted File!<P><P>", ErrorCodeText(error),
               "<P>  Data Size: <T>", DecimalText(bodySize), " Bytes<P>  File Size:  <T>",
               DecimalText(FileSizeOf(path)), " Bytes<P>  Bytes Free: <T>",
               DecimalText(static_cast<long long>(DiskFree(path))), " Bytes");
    ErrorBox(BoxOwner(kOwnerNone), text, std::string(), std::string(), 0);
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

bool WritePiece(HANDLE file, std::string_view piece) {
    DWORD written = 0;
    return WriteFile(file, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr) &&
           written == piece.size();
}

// Writes the body of the stream's current record below `targetDir`. A name that would
// leave the folder is refused like a failed write. False when the record is damaged.
bool ExtractRecord(RecordStream& stream, const std::string& targetDir, ProgressCallback progress,
                   std::string& engineName) {
    const RecordHeader& header = stream.Current().header;
    if (!header.engineName.empty()) engineName = header.engineName;
    // Either separator may part the folders of a name; the system's is the backslash.
    const std::string name = ReplaceChar(header.name, '/', '\\');
    const std::string path = Concat(targetDir, "\\", name);
    const bool safe = IsSafeRecordName(name);

    unsigned long error = ERROR_INVALID_NAME;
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
        if (written && !WritePiece(file.Get(), piece)) {
            error = GetLastError();
            written = false;
        }
    }
    if (step == BodyStep::Damaged) return false;
    if (written) {
        SetFileDosDate(file.Get(), header.stamp);
    } else {
        file.Reset();
        ShowSaveFailure(path, bodySize, error);
    }
    return true;
}

// The kernel with the package's header blocks, as the auto-update agent.
void WriteAgent(ByteSource& firstVolume, int64_t firstRecordOffset, const std::string& packagePath,
                const std::string& targetDir, const std::string& agentName) {
    std::string head;
    if (firstRecordOffset <= 0 || !TryResize(head, static_cast<size_t>(firstRecordOffset)) ||
        ReadFully(firstVolume, 0, head.data(), head.size()) != head.size())
        return;
    const std::string agentPath = Concat(targetDir, "\\", agentName);
    WriteFileText(agentPath, MakeAgentImage(std::move(head), ReadTrailer(firstVolume)),
                  FileDosDate(packagePath), false);
    DebugOutput() << GetCurrentProcessId() << " New AU-Agent: " << agentPath << EndLine;
}

// Where the records of the volumes read so far end.
struct Walk {
    int64_t recordsRead = 0;
    int64_t firstRecordOffset = 0;
};

// One volume: checks it and writes its files. False when the package is damaged; the
// trailer as read decides whether another volume follows.
bool ExtractVolume(const std::string& volumePath, int volume, const std::string& packagePath,
                   const std::string& targetDir, const std::string& agentName,
                   ProgressCallback progress, TPackageTrailer& trailer, Walk& walk,
                   std::string& engineName) {
    const auto source = OpenFileSource(volumePath);
    TrailerPlace place;
    trailer = ReadTrailer(*source, &place);
    if (volume == 1) DebugOutput() << "FileInfo.FilesCount=" << trailer.fileCount << EndLine;
    if (!ChecksumAccepted(ComputePackageChecksum(*source, trailer.trailerSize), trailer.checksum))
        return false;
    DebugOutput() << "FileLen=" << place.packageEnd << EndLine;
    if (trailer.magic != kPackageMagic) return true;
    if (volume == 1) Report(progress, 0, static_cast<int>(trailer.fileCount));

    if (!CreateFolderTree(targetDir))
        ErrorBox(BoxOwner(kOwnerNone),
                 Concat(targetDir, "<P><P>Unable to create Directory!<P><P>", LastErrorText()),
                 std::string(), std::string(), 0);

    RecordStream stream(*source, trailer, place, walk.recordsRead);
    stream.SetPieceHook(PumpBetweenPieces, nullptr);
    for (;;) {
        PumpMessagesAtMostEvery(kPumpIntervalMs);
        const RecordStep step = stream.Next();
        if (step == RecordStep::End) break;
        if (step == RecordStep::Damaged ||
            !ExtractRecord(stream, targetDir, progress, engineName)) {
            DebugOutput() << GetCurrentProcessId() << " Damaged package " << volumePath << ": "
                          << stream.Fault() << EndLine;
            return false;
        }
    }
    walk.recordsRead = stream.RecordsRead();
    if (volume == 1) {
        walk.firstRecordOffset = stream.FirstRecordOffset();
        const std::string agentFile = FileNamePart(agentName);
        if (!agentFile.empty() && VolumeIsProgram(packagePath))
            WriteAgent(*source, walk.firstRecordOffset, packagePath, targetDir, agentFile);
    }
    return true;
}

// Asks for the next volume until its file is there; false when the user cancels.
bool WaitForVolume(const std::string& volumePath, int volume, const VolumePrompt& prompt,
                   bool forcePrompt) {
    if (!forcePrompt && PathExists(volumePath)) return true;
    const bool ejected = EjectCD(volumePath);
    DebugOutput() << GetCurrentProcessId() << " EjectCD(" << volumePath << ")=" << ejected
                  << EndLine;
    bool proceed;
    do {
        const std::string text = ReplaceAllText(prompt.text, "<DISK_NUM>", DecimalText(volume));
        proceed = ConfirmOkCancel(BoxOwner(kOwnerNone), text, prompt.caption, prompt.buttons,
                                  prompt.charset);
        WaitPumping(500, 50);
    } while (!PathExists(volumePath) && proceed);
    return proceed;
}

} // namespace

void ExtractPackage(const std::string& packagePath, const std::string& targetDir,
                    const std::string& agentName, bool& valid, ProgressCallback progress,
                    const VolumePrompt& prompt, bool forcePrompt, std::string& engineName) {
    const DWORD start = GetTickCount();
    const std::string base = VolumeBase(packagePath);
    bool proceed = true;
    engineName.clear();
    valid = false;
    Report(progress, 0, 0);

    TPackageTrailer trailer{};
    Walk walk;
    std::string volumePath = packagePath;
    for (int volume = 1;;) {
        if (PathExists(volumePath)) {
            valid = ExtractVolume(volumePath, volume, packagePath, targetDir, agentName, progress,
                                  trailer, walk, engineName);
            if (!valid) break;
        }
        if (!(trailer.flags & kFlagMultiVolume)) break;
        // Disks change from here on: the system must not start what is on them.
        SetAutoPlayCancel(true);
        ++volume;
        volumePath = VolumePath(base, volume);
        proceed = WaitForVolume(volumePath, volume, prompt, forcePrompt);
        Report(progress, 1, 0);
        if (!proceed) break;
    }

    if (!proceed) engineName.clear();
    DebugOutput() << EndLine;
    DebugOutput() << "UnCompressTime: " << (GetTickCount() - start) << " MS" << EndLine;
    WaitPumping(500, 50);
}
