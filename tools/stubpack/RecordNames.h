// Record names as this system shows and writes them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "CodePageText.h"

class RecordNames {
  public:
    // `codePage`: the code page of the names, or 0 for names kept as bytes.
    explicit RecordNames(int codePage);

    // The name (code page bytes, "\" between folders) as UTF-8 for display; bytes the
    // code page does not define are shown as \xNN.
    std::string Display(const std::string& recordName);
    // The name as a relative path of this system: "/" between folders, converted to
    // UTF-8 (raw bytes where the code page does not define them).
    std::string LocalPath(const std::string& recordName);
    // The local path, or nothing when it would leave the folder it is joined to or name
    // a device. The path is checked as it is written: a code page that is not ASCII at
    // heart (EBCDIC) turns bytes that pass for letters into "../".
    std::optional<std::string> SafeLocalPath(const std::string& recordName);

  private:
    std::unique_ptr<TextConverter> toUtf8_; // none for raw names
};
