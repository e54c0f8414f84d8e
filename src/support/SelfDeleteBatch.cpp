#include "support/SelfDeleteBatch.h"

#include "support/TextEdit.h"

namespace {

std::string BatchQuoted(std::string_view path) {
    return '"' + ReplaceAll(path, "%", "%%") + '"';
}

} // namespace

std::string SelfDeleteBatchText(std::string_view programPath, std::string_view programFolder,
                                std::string_view batchPath, bool removeFolder) {
    const std::string program = BatchQuoted(programPath);
    std::string text = ":START\r\n";
    text += "DEL " + program + "\r\n";
    text += "IF exist " + program + " GOTO START\r\n";
    if (removeFolder) text += "RD " + BatchQuoted(programFolder) + "\r\n";
    text += "DEL " + BatchQuoted(batchPath) + "\r\n";
    return text;
}
