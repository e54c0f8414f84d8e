#include "support/Memory.h"

#include <new>

bool TryResize(std::string& text, size_t size) {
    if (size > text.capacity()) {
        if (size >= text.max_size()) return false;
        // Asked of the allocator that the text uses (in the kernel, the process heap).
        // The program has one thread, so memory that can be had now is still there
        // a moment later, when the text takes it.
        void* probe = ::operator new(size + 1, std::nothrow);
        if (!probe) return false;
        ::operator delete(probe);
    }
    text.resize(size);
    return true;
}
