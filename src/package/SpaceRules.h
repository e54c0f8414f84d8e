// The rules of the free-space check, apart from the disks they are applied to: sizes
// as megabyte texts, the text of the space question, and which drive is roomiest.
#pragma once

#include <span>
#include <string>

// Megabytes (bytes / 1048576) in fixed-point notation with a point: one decimal above
// 10, three below 1, two otherwise ("10.00", "50.0", "0.500"). A negative size, as a
// drive that cannot be asked reports, counts as 0.
std::string FormatMegabytes(double bytes);

// The free space probed at a drive's TEMP folder: 0 when the drive was not probed or
// could not be written, -1 when it could not be asked.
struct DriveSpace {
    char letter;
    double freeBytes;
};
// The upper-case letter of the drive with the most free space, in the given order an
// earlier drive winning a tie; `current` (upper-cased) when no drive has any space.
char RoomiestDrive(char current, std::span<const DriveSpace> drives);

// The base of the alternative temporary folder on `drive`: "X:\TEMP", or
// "X:\TEMP\TEMP" when X:\TEMP already exists, so that nothing of an existing TEMP
// folder is ever removed with the alternative folder.
std::string TempBaseOn(char drive, bool tempFolderExists);

// The parts of the space question (language keys "s2" to "s6").
struct SpaceQuestionTexts {
    std::string inform;    // "s2": shown when the package always informs
    std::string limited;   // "s3": shown when the space is short
    std::string required;  // "s4"
    std::string available; // "s5"
    std::string proceed;   // "s6"
};
// The question to ask before extracting into `targetDir`, or empty when none is
// needed: the space is short when `required` is not below `available`. "<DRIVE>" is
// replaced by the folder's drive ("C:"), "<SPACE_REQ>" and "<SPACE_AVAIL>" by the
// sizes in megabytes.
std::string SpaceQuestion(const SpaceQuestionTexts& texts, const std::string& targetDir,
                          double required, double available, bool alwaysInform);
