// Shortcut files (.lnk), written through the shell's own link object so that they are
// exactly what the shell reads.
#pragma once

#include <string>

struct ShortcutTarget {
    std::string program;   // full path of the file it starts
    std::string arguments; // may be empty
    std::string startIn;   // the working folder
    std::string description;
};

// Keeps COM initialised on the calling thread for as long as it lives.
class ComSession {
  public:
    ComSession();
    ~ComSession();
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;

  private:
    bool initialised_;
};

// Writes the shortcut `linkPath` (replacing one there); true when the shell saved it.
// Needs a ComSession on the thread.
bool WriteShortcut(const std::string& linkPath, const ShortcutTarget& target);
