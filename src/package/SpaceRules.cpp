#include "package/SpaceRules.h"

#include <cstdint>

#include "support/Numbers.h"
#include "support/TextEdit.h"
#include "support/TextSearch.h"

std::string FormatMegabytes(double bytes) {
    // Larger sizes than any disk reports are held at this, so the scaled value fits.
    constexpr double kLargest = 9e18;
    const double clamped = bytes > kLargest ? kLargest : bytes;
    const double megabytes = clamped > 0 ? clamped / 1048576.0 : 0.0;
    const int decimals = megabytes > 10 ? 1 : megabytes < 1 ? 3 : 2;
    // Fixed-point by hand: the formatted-output routines would bring their whole
    // floating-point machinery into the kernel for this one number.
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const uint64_t scaled = static_cast<uint64_t>(megabytes * static_cast<double>(scale) + 0.5);
    return Concat(DecimalText(scaled / scale), ".",
                  ZeroPad(static_cast<int64_t>(scaled % scale), decimals));
}

char RoomiestDrive(char current, std::span<const DriveSpace> drives) {
    char best = UpperAscii(current);
    double bestFree = 0;
    for (const DriveSpace& drive : drives) {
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
    if (required >= available) message = texts.limited;
    if (message.empty()) return {};
    Append(message, texts.required, texts.available, texts.proceed);
    const std::string drive =
        targetDir.empty() ? "" : std::string(1, UpperAscii(targetDir[0])) + ":";
    message = ReplaceAll(message, "<DRIVE>", drive);
    message = ReplaceAll(message, "<SPACE_REQ>", FormatMegabytes(required));
    return ReplaceAll(message, "<SPACE_AVAIL>", FormatMegabytes(available));
}
