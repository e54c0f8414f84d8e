// One run of the engine: what its command line asks, how it speaks to a person (not at
// all when quiet), and the exit codes it ends with.
#pragma once

#include <cstdint>
#include <string>

// The codes that deployment tools read from installers, as the kernel ends with them.
inline constexpr uint32_t kExitSuccess = 0;
inline constexpr uint32_t kExitCancelled = 1602;
inline constexpr uint32_t kExitFailed = 1603;
inline constexpr uint32_t kExitRestartNeeded = 3010;

class EngineRun {
  public:
    // From the command line: "/quiet" or "/hide" (no window at all, as when the kernel
    // starts the engine hidden), "/AutoUpdateProg" (the product's agent runs the
    // update), "/elevated" (the run that RunElevated started).
    EngineRun();

    bool Quiet() const { return quiet_; }
    bool FromAgent() const { return fromAgent_; }
    bool Elevated() const { return elevated_; }
    // The caption of the boxes.
    void SetTitle(const std::string& title) { title_ = title; }

    // Shows `what` in an error box (none when quiet) and gives kExitFailed.
    uint32_t Fail(const std::string& what) const;
    // Asks a question that Yes answers; true when quiet.
    bool Ask(const std::string& question) const;
    // Shows a notice (none when quiet).
    void Tell(const std::string& text) const;
    // kExitSuccess, or kExitRestartNeeded with a notice that the restart finishes the work.
    uint32_t Finished(bool atRestart) const;

    // Runs this program again with administrator rights, which the system asks the user
    // for, with the same switches and "/elevated", and waits for it: its exit code;
    // kExitCancelled when the user refused, kExitFailed when it could not start.
    uint32_t RunElevated() const;

  private:
    bool quiet_;
    bool fromAgent_;
    bool elevated_;
    std::string title_;
};
