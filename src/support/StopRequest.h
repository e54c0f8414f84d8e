// A run's one request to stop, in the steps that end a run of the kernel:
// - a first close of the window stops the work in hand: a download ends with
//   "Download Aborted" (the agent goes on with its next tick);
// - the end of the message loop (the agent's last tick) ends the loop once the message
//   in hand is handled: extraction stops at its next look, a download still runs;
// - the end of the run (the window destroyed, the loop over) stops every work at its
//   next look, and for good: no download starts after it.
#pragma once

// The reason that a stopped download gives.
inline constexpr char kDownloadAbortedText[] = "Download Aborted";

class StopRequest {
  public:
    void StopWork() { workStopped_ = true; }
    void EndLoop() { loopEnded_ = true; }
    void EndRun() { workStopped_ = loopEnded_ = runEnded_ = true; }
    // A new download starts without the stop of an earlier one, unless the run is over.
    void StartWork() { workStopped_ = runEnded_; }

    // Downloads look at this.
    bool WorkStopped() const { return workStopped_; }
    // The message loop, extraction and the start of an engine look at this.
    bool LoopEnded() const { return loopEnded_; }

  private:
    bool workStopped_ = false;
    bool loopEnded_ = false;
    bool runEnded_ = false;
};
