/*
 * Converts between UTF-8 and UTF-16 by measuring first, then filling a string of that size;
 * WidePath builds on WideOf and falls back to the unprefixed path when the full one cannot be had.
 */
#include "win/WidePaths.h"

#include <windows.h>

std::wstring WideOf(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The explicit length keeps a terminator out of the count.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            size);
    return wide;
}

std::string Utf8Of(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                            size, nullptr, nullptr);
    return utf8;
}

std::wstring WidePath(const std::string& utf8Path) {
    std::wstring path = WideOf(utf8Path);
    // An already prefixed path is returned before its slashes are touched.
    if (path.starts_with(L"\\\\?\\")) return path;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    // The full path resolves "." and ".." and the current folder, which the prefix
    // would otherwise pass on as they are.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // The measuring call counts the terminator, this one does not: C:\a gives 5, then 4. A length
    // of size or more means the path did not fit.
    if (length == 0 || length >= size) return path;
    full.resize(length);
    // \\server\share\f becomes \\?\UNC\server\share\f.
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
