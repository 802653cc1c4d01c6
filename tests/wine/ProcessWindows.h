// Finding the windows of one process: the window tests run side by side with other programs
// on the same display, and a window's class and caption alone do not tell whose it is.
#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <cstring>

namespace vorlith::test {

struct ProcessWindowSearch {
    DWORD Process;
    const char* ClassName;
    const char* Caption;
    HWND Found;
};

inline BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<ProcessWindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    char text[256] = {};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, text, sizeof text);
    if (owner != search->Process || !IsWindowVisible(window) ||
        std::strcmp(name, search->ClassName) != 0 || std::strcmp(text, search->Caption) != 0)
        return TRUE;
    search->Found = window;
    return FALSE;
}

// The visible top-level window of process with the given class and caption, or null.
inline HWND FindProcessWindow(DWORD process, const char* className, const char* caption) {
    ProcessWindowSearch search{process, className, caption, nullptr};
    EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

} // namespace vorlith::test
