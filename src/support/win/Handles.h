// Owners of system handles: each kind closes its handle exactly once, on every path,
// and cannot be copied (a copy would close the handle twice). Moving hands the
// handle over. Add a kind as a traits struct (its type, its empty value, its close
// call) and a name for the owner.
#pragma once

#include <windows.h>

template <typename Traits> class HandleOwner {
  public:
    using Type = typename Traits::Type;

    HandleOwner() = default;
    explicit HandleOwner(Type handle) : handle_(handle) {}
    ~HandleOwner() { Reset(); }
    HandleOwner(const HandleOwner&) = delete;
    HandleOwner& operator=(const HandleOwner&) = delete;
    HandleOwner(HandleOwner&& other) noexcept : handle_(other.Release()) {}
    HandleOwner& operator=(HandleOwner&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    bool Valid() const { return handle_ != Traits::Empty(); }
    explicit operator bool() const { return Valid(); }
    Type Get() const { return handle_; }
    // Gives the handle up without closing it.
    Type Release() {
        Type handle = handle_;
        handle_ = Traits::Empty();
        return handle;
    }
    // Closes the handle held (if any) and takes `handle`.
    void Reset(Type handle = Traits::Empty()) {
        if (Valid()) Traits::Close(handle_);
        handle_ = handle;
    }

  private:
    Type handle_ = Traits::Empty();
};

// A file or device from CreateFile: INVALID_HANDLE_VALUE when there is none.
struct FileHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { CloseHandle(handle); }
};
using FileHandle = HandleOwner<FileHandleTraits>;

// A folder listing from FindFirstFile.
struct FindHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { FindClose(handle); }
};
using FindHandle = HandleOwner<FindHandleTraits>;

// Kernel objects whose creators report failure as null: processes, threads, events,
// mutexes. (A ToolHelp snapshot reports INVALID_HANDLE_VALUE, like CreateFile.)
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return nullptr; }
    static void Close(Type handle) { CloseHandle(handle); }
};
using KernelHandle = HandleOwner<KernelHandleTraits>;

// A library loaded at run time.
struct ModuleHandleTraits {
    using Type = HMODULE;
    static Type Empty() { return nullptr; }
    static void Close(Type module) { FreeLibrary(module); }
};
using ModuleHandle = HandleOwner<ModuleHandleTraits>;

// A global atom, deleted once its receiver has read it.
struct GlobalAtomTraits {
    using Type = ATOM;
    static Type Empty() { return 0; }
    static void Close(Type atom) { GlobalDeleteAtom(atom); }
};
using GlobalAtom = HandleOwner<GlobalAtomTraits>;

// A ToolHelp snapshot: closed like a file, and INVALID_HANDLE_VALUE when there is none.
using SnapshotHandle = HandleOwner<FileHandleTraits>;

// An opened registry key. The predefined root keys are never put in one.
struct RegistryKeyTraits {
    using Type = HKEY;
    static Type Empty() { return nullptr; }
    static void Close(Type key) { RegCloseKey(key); }
};
using RegistryKey = HandleOwner<RegistryKeyTraits>;

// A buffer that the system allocated for the caller with LocalAlloc (FormatMessage).
struct LocalMemoryTraits {
    using Type = HLOCAL;
    static Type Empty() { return nullptr; }
    static void Close(Type memory) { LocalFree(memory); }
};
using LocalMemory = HandleOwner<LocalMemoryTraits>;

// A GDI object that the program created: a font, brush or pen.
template <typename Object> struct GdiObjectTraits {
    using Type = Object;
    static Type Empty() { return nullptr; }
    static void Close(Type object) { DeleteObject(object); }
};
using FontHandle = HandleOwner<GdiObjectTraits<HFONT>>;
using BrushHandle = HandleOwner<GdiObjectTraits<HBRUSH>>;

// A window class registered for as long as its windows live; unregistered only when
// this owner registered it (a class already there belongs to someone else).
class WindowClassRegistration {
  public:
    explicit WindowClassRegistration(const WNDCLASSA& windowClass)
        : name_(windowClass.lpszClassName), instance_(windowClass.hInstance),
          registered_(RegisterClassA(&windowClass) != 0) {}
    ~WindowClassRegistration() {
        if (registered_) UnregisterClassA(name_, instance_);
    }
    WindowClassRegistration(const WindowClassRegistration&) = delete;
    WindowClassRegistration& operator=(const WindowClassRegistration&) = delete;

  private:
    const char* name_;
    HINSTANCE instance_;
    bool registered_;
};
