/*
 * Checks how TAnalizer picks the main window among collected handles. AddWindow fills its table,
 * then BestWindow asks a WindowFacts object about each stored window and writes one score per
 * slot. Desktop answers those questions from rows of test data, so no real windows are needed. A
 * window earns 4 points for each collected window whose top owner it is, 2 for a caption and 1 for
 * being visible; a best score of 0 means no main window.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "support/WindowAnalizer.h"

namespace {

// Rows are written positionally, so the field order matters: {1, 99, true, false} is a titled,
// hidden window owned by 99.
struct Window {
    WindowId id;
    WindowId owner; // 0: none
    bool titled;
    bool visible;
};

// A desktop of windows described by a table; the owner chain is followed through it.
class Desktop final : public WindowFacts {
  public:
    explicit Desktop(std::vector<Window> windows) {
        for (const Window& window : windows)
            windows_[window.id] = window;
    }
    // Climbs until a window has no owner and returns the last owner met, or 0 if there was none.
    // With 3 owned by 2 and 2 by 1, the answer for 3 is 1. Rows must not own each other in a
    // circle, as the walk ends only at owner 0.
    WindowId TopOwner(WindowId window) const override {
        WindowId top = 0;
        for (WindowId owner = Find(window).owner; owner != 0; owner = Find(owner).owner)
            top = owner;
        return top;
    }
    bool HasCaption(WindowId window) const override { return Find(window).titled; }
    bool IsVisible(WindowId window) const override { return Find(window).visible; }

  private:
    // An id without a row counts as unowned, untitled and hidden. This also ends the climb in
    // TopOwner: owner 99 has no row, yet it is returned as the top owner.
    Window Find(WindowId id) const {
        auto found = windows_.find(id);
        return found == windows_.end() ? Window{id, 0, false, false} : found->second;
    }
    std::map<WindowId, Window> windows_;
};

// The analyser is large: kept off the stack like the real one.
std::unique_ptr<TAnalizer> Collect(const std::vector<WindowId>& ids) {
    auto analizer = std::make_unique<TAnalizer>();
    analizer->Clear();
    for (WindowId id : ids)
        analizer->AddWindow(id);
    return analizer;
}

// In the chain row, windows 2 and 3 both credit window 1, giving 4 + 4 = 8, and the middle window
// gets nothing. In the row after it, window 1 scores 4 + 1 = 5 against 2 + 1 = 3 for the window it
// owns.
TEST(TAnalizer, BestWindowByScore) {
    struct Case {
        const char* what;
        std::vector<Window> windows; // collected in this order
        WindowId best;
        std::vector<uint16_t> scores;
    } cases[] = {
        {"no windows", {}, 0, {}},
        {"visible titled against hidden untitled (3 against 0)",
         {{1, 0, false, false}, {2, 0, true, true}},
         2,
         {0, 3}},
        {"hidden and untitled only: no main window",
         {{1, 0, false, false}, {2, 0, false, false}},
         0,
         {0, 0}},
        {"owner of two hidden windows outranks a visible titled one (8 against 3)",
         {{1, 0, true, true}, {2, 0, false, false}, {3, 2, false, false}, {4, 2, false, false}},
         2,
         {3, 8, 0, 0}},
        {"a chain of owners counts for the top one",
         {{1, 0, false, false}, {2, 1, false, false}, {3, 2, false, false}},
         1,
         {8, 4 * 0, 0}},
        {"owned windows visible and titled add their own points",
         {{1, 0, false, true}, {2, 1, true, true}},
         1,
         {5, 3}},
        {"an owner that is not collected gives nobody points",
         {{1, 99, true, false}, {2, 99, false, true}},
         1,
         {2, 1}},
        {"a caption outranks visibility", {{1, 0, false, true}, {2, 0, true, false}}, 2, {1, 2}},
        {"the first of equal scores wins", {{5, 0, true, true}, {6, 0, true, true}}, 5, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<WindowId> ids;
        for (const Window& window : c.windows)
            ids.push_back(window.id);
        // The ids keep the order of the rows, since equal scores are settled by it and Scores is
        // indexed by it.
        auto analizer = Collect(ids);
        Desktop desktop(c.windows);
        EXPECT_EQ(analizer->BestWindow(desktop), c.best);
        for (size_t index = 0; index < c.scores.size(); ++index)
            EXPECT_EQ(analizer->Scores[index], c.scores[index]) << "window " << index;
        // Scoring again starts afresh rather than adding to the old scores.
        EXPECT_EQ(analizer->BestWindow(desktop), c.best);
        for (size_t index = 0; index < c.scores.size(); ++index)
            EXPECT_EQ(analizer->Scores[index], c.scores[index]) << "rescored window " << index;
    }
}

TEST(TAnalizer, TableKeepsItsFirstWindowsAndNeverWritesPastTheEnd) {
    std::vector<WindowId> ids;
    for (WindowId id = 1; id <= TAnalizer::kCapacity + 5; ++id)
        ids.push_back(id);
    auto analizer = std::make_unique<TAnalizer>();
    analizer->Clear();
    int stored = 0;
    for (WindowId id : ids)
        stored += analizer->AddWindow(id) ? 1 : 0;
    EXPECT_EQ(stored, TAnalizer::kCapacity);
    EXPECT_EQ(analizer->Count, TAnalizer::kCapacity);
    // Ids start at 1, so the last slot holds the id equal to the capacity; a later window
    // overwriting it would show here.
    EXPECT_EQ(analizer->WindowHandles.back(), static_cast<WindowId>(TAnalizer::kCapacity));

    // A window past the table is not looked at, however it would score.
    const WindowId ignored = TAnalizer::kCapacity + 1;
    // The stored windows have no rows in this Desktop and score 0 each, so any other answer could
    // only come from the window left out.
    EXPECT_EQ(analizer->BestWindow(Desktop({{ignored, 0, true, true}})), 0u);

    // Every stored window owned by the first: the largest score there can be fits.
    std::vector<Window> windows{{1, 0, true, true}};
    for (WindowId id = 2; id <= ids.size(); ++id)
        windows.push_back({id, 1, false, false});
    EXPECT_EQ(analizer->BestWindow(Desktop(windows)), 1u);
    // Each stored window but the first brings 4 points, and the first adds 3 of its own. The five
    // that did not fit also name it as owner but add nothing.
    EXPECT_EQ(analizer->Scores[0], 4 * (TAnalizer::kCapacity - 1) + 3);
}

TEST(TAnalizer, ClearEmptiesEverything) {
    auto analizer = Collect({7, 8, 9});
    analizer->ProcessId = 42;
    Desktop desktop({{7, 0, true, true}});
    // Scoring first gives Clear a score to erase.
    ASSERT_EQ(analizer->BestWindow(desktop), 7u);
    analizer->Clear();
    EXPECT_EQ(analizer->Count, 0);
    EXPECT_EQ(analizer->ProcessId, 0u);
    EXPECT_EQ(analizer->WindowHandles[0], 0u);
    EXPECT_EQ(analizer->Scores[0], 0u);
    // The desktop still describes window 7 as visible and titled, so 0 shows that its handle has
    // left the table.
    EXPECT_EQ(analizer->BestWindow(desktop), 0u);
}

} // namespace
