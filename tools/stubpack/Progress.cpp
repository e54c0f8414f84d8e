/*
 * Adds up bytes and files and redraws one status line from inside Advance, so there is no timer or
 * thread. Nothing is drawn unless standard error is a terminal, and the destructor clears a line
 * that is still showing.
 */
#include "Progress.h"

#include <cstdio>

#include "SystemFiles.h"

Progress::Progress(std::string what, uint64_t total)
    : what_(std::move(what)), total_(total), active_(StandardErrorIsTerminal()),
      start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

Progress::~Progress() {
    Finish();
}

void Progress::Advance(uint64_t bytes, uint64_t files) {
    done_ += bytes;
    files_ += files;
    if (!active_) return;
    const auto now = std::chrono::steady_clock::now();
    // Only long runs show the line, and it is redrawn a few times a second.
    if (now - start_ < std::chrono::milliseconds(500) ||
        now - lastDraw_ < std::chrono::milliseconds(200))
        return;
    lastDraw_ = now;
    Draw();
}

void Progress::Draw() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double mib = static_cast<double>(done_) / 1048576.0;
    // A total of 0 shows 0%, which avoids a division by zero.
    const int percent =
        total_ ? static_cast<int>(100.0 * static_cast<double>(done_) / static_cast<double>(total_))
               : 0;
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier line left behind.
    std::fprintf(stderr, "\r%s: %3d%%  %llu files  %.0f MiB  %.0f MiB/s \x1b[K", what_.c_str(),
                 percent > 100 ? 100 : percent, static_cast<unsigned long long>(files_), mib,
                 seconds > 0 ? mib / seconds : 0.0);
    std::fflush(stderr);
    shown_ = true;
}

void Progress::Finish() {
    // Makes a second call harmless, as when the destructor follows an explicit Finish.
    if (!shown_) return;
    std::fprintf(stderr, "\r\x1b[K");
    std::fflush(stderr);
    shown_ = false;
}
