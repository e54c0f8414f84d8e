// Picking the main window of a process from its top-level windows. The Windows layer
// collects the windows and answers the questions about them; the scoring is here.
#pragma once

#include <array>
#include <cstdint>

// A window handle as a number; 0 is no window.
using WindowId = uintptr_t;

// What the scoring asks about a collected window.
class WindowFacts {
  public:
    // The last window on the chain of owners of `window`; 0 when it has no owner.
    virtual WindowId TopOwner(WindowId window) const = 0;
    virtual bool HasCaption(WindowId window) const = 0;
    virtual bool IsVisible(WindowId window) const = 0;

  protected:
    ~WindowFacts() = default;
};

// The top-level windows of one process and their scores. A window scores 4 for every
// window of the process that it owns (directly or through a chain), 2 for a caption
// and 1 for being visible; the owner of the others is the main window far more often
// than any visible or titled helper.
class TAnalizer {
  public:
    static constexpr int kCapacity = 2001;

    std::array<WindowId, kCapacity> WindowHandles{};
    std::array<uint16_t, kCapacity> Scores{};
    int32_t Count = 0;
    uint32_t ProcessId = 0;

    void Clear();
    // Puts `window` in the next free slot. A full table keeps its first kCapacity
    // windows and ignores the rest (false): a process with more windows than that is
    // judged by the first ones the system lists.
    bool AddWindow(WindowId window);
    void ScoreWindows(const WindowFacts& facts);
    // The first window with the highest score after `ScoreWindows`; 0 when every score
    // is 0 (nothing visible, titled or owning: no main window).
    WindowId BestWindow(const WindowFacts& facts);
};
