// SHA-256 (FIPS 180-4), for the pin that a web installer keeps of its real setup file.
// stubpack carries its own: it is a few dozen lines, and the same sources are to build
// stubpack for Windows, where no libcrypto is at hand. (The kernel checks the pin with
// the system's CNG instead.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ToolError.h"

class Sha256 {
  public:
    static constexpr size_t kDigestSize = 32;
    using Digest = std::array<uint8_t, kDigestSize>;

    Sha256();
    void Update(const void* data, size_t size);
    // The digest of all bytes given; the object starts over afterwards.
    Digest Finish();

  private:
    void Compress(const uint8_t* block);

    uint32_t state_[8];
    uint8_t buffer_[64];
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

// The digest as 64 lower-case hexadecimal digits, the form of the pin.
std::string Sha256Hex(const Sha256::Digest& digest);

// The SHA-256 of the file at `path`, in lower-case hex; a usage error when it cannot
// be read.
Outcome Sha256OfFile(const std::string& path, std::string& hex);
Outcome Sha256OfFile(const std::string& path, Sha256::Digest& digest);
