#include "support/SelfDeleteBatch.h"

#include "support/Numbers.h"
#include "support/TextEdit.h"

namespace {

std::string BatchQuoted(std::string_view path) {
    // Percent signs expand even inside quotes, so "50%" is written "50%%".
    return Concat("\"", ReplaceAll(path, "%", "%%"), "\"");
}

} // namespace

std::string SelfDeleteBatchText(std::string_view programPath, std::string_view programFolder,
                                std::string_view batchPath, std::string_view pingPath,
                                bool removeFolder) {
    const std::string_view folders[] = {programFolder};
    return SelfDeleteBatchText(programPath,
                               std::span<const std::string_view>(folders, removeFolder ? 1 : 0),
                               batchPath, pingPath);
}

std::string SelfDeleteBatchText(std::string_view programPath,
                                std::span<const std::string_view> folders,
                                std::string_view batchPath, std::string_view pingPath) {
    const std::string program = BatchQuoted(programPath);
    std::string text = "SET TRIES=0\r\n:START\r\n";
    Append(text, "DEL ", program, "\r\n");
    Append(text, "IF not exist ", program, " GOTO DONE\r\n");
    Append(text, "SET /A TRIES+=1\r\n");
    Append(text, "IF %TRIES% GEQ ", DecimalText(kSelfDeleteTries), " GOTO DONE\r\n");
    Append(text, BatchQuoted(pingPath), " -n 2 127.0.0.1 >NUL\r\n");
    Append(text, "GOTO START\r\n:DONE\r\n");
    for (const std::string_view folder : folders)
        Append(text, "RD ", BatchQuoted(folder), "\r\n");
    Append(text, "DEL ", BatchQuoted(batchPath), "\r\n");
    return text;
}
