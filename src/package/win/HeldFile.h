// A file held open for reading that others may read but neither write, rename nor
// delete while it is held: the bytes that are checked through it (a pin, a token) are the
// bytes that are later extracted through it.
#pragma once

#include <memory>
#include <string>

#include "package/ByteSource.h"

class HeldFile {
  public:
    explicit HeldFile(const std::string& path);

    // False when the file is missing or someone holds it open for writing.
    bool IsOpen() const { return source_->IsOpen(); }
    ByteSource& Source() { return *source_; }
    // True only when the file's SHA-256 equals `pinHex` (see FileMatchesPin).
    bool MatchesPin(const std::string& pinHex);

  private:
    void* handle_; // owned by source_
    std::unique_ptr<ByteSource> source_;
};
