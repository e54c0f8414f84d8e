/*
 * Windows are gathered with AddWindow, then BestWindow scores the whole table afresh and picks
 * from it. Only the first Count slots take part. Clear must run before the object is reused for
 * another process, or the old windows compete too.
 */
#include "support/WindowAnalizer.h"

void TAnalizer::Clear() {
    WindowHandles.fill(0);
    Scores.fill(0);
    Count = 0;
    ProcessId = 0;
}

bool TAnalizer::AddWindow(WindowId window) {
    if (Count < 0 || Count >= kCapacity) return false;
    WindowHandles[Count] = window;
    ++Count;
    return true;
}

void TAnalizer::ScoreWindows(const WindowFacts& facts) {
    Scores.fill(0);
    for (int owned = 0; owned < Count; ++owned) {
        const WindowId top = facts.TopOwner(WindowHandles[owned]);
        if (top == 0) continue;
        for (int candidate = 0; candidate < Count; ++candidate)
            if (WindowHandles[candidate] == top) ++Scores[candidate];
    }
    // A count is at most kCapacity, so 4 * kCapacity + 3 always fits the 16-bit scores.
    for (int index = 0; index < Count; ++index) {
        const WindowId window = WindowHandles[index];
        // Owning two windows, titled and visible: 2 * 4 + 2 + 1 = 11.
        Scores[index] =
            static_cast<uint16_t>(Scores[index] * 4 + (facts.HasCaption(window) ? 2 : 0) +
                                  (facts.IsVisible(window) ? 1 : 0));
    }
}

WindowId TAnalizer::BestWindow(const WindowFacts& facts) {
    ScoreWindows(facts);
    WindowId best = 0;
    uint16_t bestScore = 0;
    for (int index = 0; index < Count; ++index) {
        // Strictly greater, so the earlier window wins a tie.
        if (Scores[index] > bestScore) {
            bestScore = Scores[index];
            best = WindowHandles[index];
        }
    }
    return best;
}
