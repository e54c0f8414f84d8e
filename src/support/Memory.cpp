#include "support/Memory.h"

#include <cstdlib>

bool TryResize(std::string& text, size_t size) {
    if (size > text.capacity()) {
        if (size >= text.max_size()) return false;
        // The program has one thread, so memory that can be had now is still there
        // a moment later, when the text takes it.
        void* probe = std::malloc(size + 1);
        if (!probe) return false;
        std::free(probe);
    }
    text.resize(size);
    return true;
}
