// Owner of an Internet handle (a session from InternetOpenA, or a URL from
// InternetOpenUrlA), closed through the run-time binding.
#pragma once

#include "net/win/WinInet.h"
#include "support/win/Handles.h"

struct InternetHandleTraits {
    using Type = HINTERNET;
    static Type Empty() { return nullptr; }
    static void Close(Type handle) { WinInet::InternetCloseHandle(handle); }
};
using InternetHandle = HandleOwner<InternetHandleTraits>;
