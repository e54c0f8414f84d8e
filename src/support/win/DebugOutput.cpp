#include "support/win/DebugOutput.h"

#include <cstring>

#include "support/Numbers.h"
#include "support/win/Handles.h"

namespace {

// The process's one debug output device. Set up on first use and never torn down, so
// that a trace written while the program ends still finds it.
class DebugDevice {
  public:
    DebugDevice() : message_(RegisterWindowMessageA(kDebugMessageName)) {
        InitializeCriticalSection(&lock_);
    }

    void Enter() { EnterCriticalSection(&lock_); }
    void Leave() { LeaveCriticalSection(&lock_); }
    UINT Message() const { return message_; }
    uint16_t Source() const { return source_; }
    void SetSource(uint16_t source) { source_ = source; }
    void SetCopyTarget(HANDLE file) { copy_.Reset(file); }

    void Write(std::string_view text) {
        if (copy_) copyText_ += text;
        for (char c : text) {
            buffer_[count_++] = c;
            if (count_ == kDebugBufferSize) Flush();
        }
    }

    void Flush() {
        Enter();
        if (count_ != 0) {
            // The atom's name ends at the first NUL.
            std::string text(buffer_, strnlen(buffer_, count_));
            // Emptied before sending: a trace written while the viewer is being
            // called (a message handled during the send) starts afresh.
            count_ = 0;
            SendDebugText(text);
        }
        Leave();
    }

    // What is left goes to the viewer, and the whole statement to the file in one write,
    // so that the lines of programs writing the same file do not mix.
    void EndStatement() {
        Flush();
        if (!copyText_.empty()) {
            DWORD written;
            WriteFile(copy_.Get(), copyText_.data(), static_cast<DWORD>(copyText_.size()),
                      &written, nullptr);
            copyText_.clear();
        }
    }

  private:
    CRITICAL_SECTION lock_;
    UINT message_;
    uint16_t source_ = 1;
    // Open for appending from CopyDebugOutputTo to the end of the program, and the
    // statement's text that it is still to get.
    FileHandle copy_;
    std::string copyText_;
    char buffer_[kDebugBufferSize] = {};
    size_t count_ = 0;
};

DebugDevice& Device() {
    static DebugDevice& device = *new DebugDevice;
    return device;
}

// Set up when the program starts, while it has one thread only.
const bool g_deviceReady = (Device(), true);

} // namespace

DebugStatement::DebugStatement() {
    Device().Enter();
}

DebugStatement::~DebugStatement() {
    Device().EndStatement();
    Device().Leave();
}

DebugStatement& DebugStatement::operator<<(std::string_view text) {
    Device().Write(text);
    return *this;
}

DebugStatement& DebugStatement::operator<<(bool value) {
    return *this << (value ? kTrueText : kFalseText);
}

DebugStatement& DebugStatement::operator<<(long long value) {
    return *this << std::string_view(DecimalText(value));
}

DebugStatement& DebugStatement::operator<<(unsigned long long value) {
    return *this << std::string_view(DecimalText(value));
}

DebugStatement& DebugStatement::operator<<(EndLineTag) {
    Device().Write("\r\n");
    Device().Flush();
    return *this;
}

void DebugPrintf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    DebugStatement() << std::string_view(FormatTextV(format, arguments));
    va_end(arguments);
}

void SetDebugSource(uint16_t source) {
    Device().SetSource(source);
}

UINT DebugMessage() {
    return Device().Message();
}

void CopyDebugOutputTo(const std::string& path) {
    // Append-only access writes every text at the end of the file, even while others
    // write to it too (a relaunched copy, the engine given the same switch).
    Device().SetCopyTarget(CreateFileA(path.c_str(), FILE_APPEND_DATA,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
}

void SendDebugText(const std::string& text) {
    DebugDevice& device = Device();
    device.Enter();
    if (HWND viewer = FindWindowA(kDebugViewerClass, nullptr)) {
        GlobalAtom atom(GlobalAddAtomA(text.c_str()));
        if (atom)
            SendMessageA(viewer, device.Message(), static_cast<WPARAM>(device.Source()),
                         static_cast<LPARAM>(atom.Get()));
    }
    device.Leave();
}
