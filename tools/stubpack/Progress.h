// A one-line progress display on a terminal (standard error); silent otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class Progress {
  public:
    // `what` leads the line ("building", "extracting"); `total` is in bytes.
    Progress(std::string what, uint64_t total);
    ~Progress();
    void Advance(uint64_t bytes, uint64_t files = 0);
    // Clears the line.
    void Finish();

  private:
    void Draw();

    std::string what_;
    uint64_t total_;
    uint64_t done_ = 0;
    uint64_t files_ = 0;
    bool active_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};
