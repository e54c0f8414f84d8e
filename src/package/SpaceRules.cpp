/*
 * Turns byte counts that were already probed into the texts and choices of the free-space check.
 */
#include "package/SpaceRules.h"

#include <cstdint>

#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

std::string FormatMegabytes(double bytes) {
    const double megabytes = bytes > 0 ? bytes / 1048576.0 : 0.0;
    // Both comparisons are strict, so exactly 1 and exactly 10 megabytes get two decimals: 1048576
    // bytes give "1.00".
    return FixedDecimals(megabytes, megabytes > 10 ? 1 : megabytes < 1 ? 3 : 2);
}

char RoomiestDrive(char current, std::span<const DriveSpace> drives) {
    char best = UpperAscii(current);
    double bestFree = 0;
    for (const DriveSpace& drive : drives) {
        // Starting at 0 keeps out drives that report 0 or -1.
        if (drive.freeBytes > bestFree) {
            bestFree = drive.freeBytes;
            best = UpperAscii(drive.letter);
        }
    }
    return best;
}

std::string TempBaseOn(char drive, bool tempFolderExists) {
    std::string base = std::string(1, UpperAscii(drive)) + ":\\TEMP";
    if (tempFolderExists) base += "\\TEMP";
    return base;
}

std::string SpaceQuestion(const SpaceQuestionTexts& texts, const std::string& targetDir,
                          double required, double available, bool alwaysInform) {
    std::string message;
    if (alwaysInform) message = texts.inform;
    // The shortage text replaces the inform text when both apply. Equal sizes count as short, and
    // so does an available size of -1 for any required size from 0 up.
    if (required >= available) message = texts.limited;
    if (message.empty()) return {};
    Append(message, texts.required, texts.available, texts.proceed);
    const std::string drive =
        targetDir.empty() ? "" : std::string(1, UpperAscii(targetDir[0])) + ":";
    // Replaced after the parts are joined, so a placeholder works in whichever part it stands.
    message = ReplaceAll(message, "<DRIVE>", drive);
    message = ReplaceAll(message, "<SPACE_REQ>", FormatMegabytes(required));
    return ReplaceAll(message, "<SPACE_AVAIL>", FormatMegabytes(available));
}
