// Answers the message boxes that the code under test shows, as a user would.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../ui/DialogDriver.h"

namespace dialogtest {

// Answers every box of this process while it lives: records its caption and text (as
// "caption|text") and presses the button in `slot` (0 the leftmost). The boxes are
// modal and would otherwise wait for ever.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(int slot)
        : thread_([this, slot] {
              HWND answered = nullptr;
              while (!stop_) {
                  HWND box = OwnWindow("ZMsgBox");
                  // Ready once it has its buttons and its thread runs the box's loop.
                  DWORD_PTR reply = 0;
                  if (!box || Children(box, "Button").empty() ||
                      !SendMessageTimeoutA(box, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &reply)) {
                      Sleep(5);
                      continue;
                  }
                  if (box != answered) {
                      answered = box;
                      std::vector<HWND> texts = Children(box, "RichEdit");
                      std::lock_guard<std::mutex> lock(mutex_);
                      seen_.push_back(Text(box) + "|" + (texts.empty() ? "" : Text(texts[0])));
                  }
                  std::vector<HWND> buttons = Children(box, "Button");
                  std::sort(buttons.begin(), buttons.end(),
                            [](HWND a, HWND b) { return PlaceOf(a).left < PlaceOf(b).left; });
                  // What a click makes the button tell its box: a click itself needs
                  // the box to be active, which a box beside other tests' boxes may not be.
                  if (slot < static_cast<int>(buttons.size()))
                      PostMessageA(box, WM_COMMAND,
                                   MAKEWPARAM(GetDlgCtrlID(buttons[slot]), BN_CLICKED),
                                   reinterpret_cast<LPARAM>(buttons[slot]));
                  WaitUntil([&] { return !IsWindow(box); });
              }
          }) {}
    ~BoxAnswerer() {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> Seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

  private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> seen_;
    std::thread thread_;
};

} // namespace dialogtest
