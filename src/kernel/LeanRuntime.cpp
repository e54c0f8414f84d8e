// The kernel is one small single-threaded program that never throws: allocation
// failure and the library's internal errors end the process at once. Defining these
// here keeps the C++ library's exception machinery, its message demangler and its
// thread support out of the executable.
//
// Its allocations come from the process heap. The C runtime's malloc would serve them
// from a heap of its own (Wine's msvcrt creates one when it loads), whose fresh pages
// the process holds on top of those the system's libraries already use in the
// process heap: about 0.1 MiB more at the peak of a run under Wine.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t size) noexcept {
    return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}

void Release(void* block) noexcept {
    if (block) HeapFree(GetProcessHeap(), 0, block);
}

} // namespace

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
} // namespace __gnu_cxx

namespace std {
// The tag of the nothrow forms below; the library's own copy sits in a file that brings
// its new-handler variable along.
const nothrow_t nothrow{};

void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
} // namespace std

void* operator new(std::size_t size) {
    void* block = Allocate(size);
    if (!block) std::abort();
    return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
// The library's nothrow forms catch bad_alloc, which brings the unwinder along.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }

