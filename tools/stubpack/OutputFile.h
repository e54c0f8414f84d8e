// A file that appears under its name only when it is complete: written as a temporary
// file beside it and renamed at the end. Until then a failure, an early return or an
// interrupt (Ctrl+C) removes it, so no half-written output is left. Several may be
// open at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SystemFiles.h"
#include "ToolError.h"

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Outcome Open(const std::string& path);
    Outcome Write(std::string_view bytes);
    // Writes at an earlier offset (the buffer is flushed first).
    Outcome WriteAt(int64_t offset, std::string_view bytes);
    Outcome Flush();
    int64_t Position() const { return position_; }
    const std::string& Path() const { return path_; }
    const std::string& TemporaryPath() const { return temporary_; }
    // Flushes and closes the file; it keeps its temporary name until Commit.
    Outcome Finish();
    // Finishes the file and gives it its name.
    Outcome Commit();

  private:
    Outcome Fail(const std::string& what);

    std::string path_;
    std::string temporary_;
    WritableFile file_;
    int64_t position_ = 0;
    std::string buffer_;
};
