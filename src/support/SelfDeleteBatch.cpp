/*
 * Builds a batch file's text that retries deleting a program until it is gone, optionally removes
 * its folder, then deletes the batch file itself.
 */
#include "support/SelfDeleteBatch.h"

#include "support/TextEdit.h"

namespace {

std::string BatchQuoted(std::string_view path) {
    // Percent signs expand even inside quotes, so "50%" is written "50%%".
    return Concat("\"", ReplaceAll(path, "%", "%%"), "\"");
}

} // namespace

std::string SelfDeleteBatchText(std::string_view programPath, std::string_view programFolder,
                                std::string_view batchPath, bool removeFolder) {
    const std::string program = BatchQuoted(programPath);
    std::string text = ":START\r\n";
    Append(text, "DEL ", program, "\r\n");
    Append(text, "IF exist ", program, " GOTO START\r\n");
    if (removeFolder) Append(text, "RD ", BatchQuoted(programFolder), "\r\n");
    Append(text, "DEL ", BatchQuoted(batchPath), "\r\n");
    return text;
}
