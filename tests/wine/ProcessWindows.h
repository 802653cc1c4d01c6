// What both window tests do with the program's windows. They find the windows of one process:
// the tests run side by side with other programs on the same display, and a window's class and
// caption alone do not tell whose it is. And they give those windows a user's input.
#pragma once

// clang-format off
#include <windows.h>
// clang-format on

#include <cstdio>
#include <cstring>
#include <string>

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

// Types path into an open dialog's name field and confirms it. Explorer-style dialogs keep the
// name in cmb13, older ones in edt1.
inline void ConfirmOpenDialog(HWND dialog, const std::string& path) {
    SetDlgItemTextA(dialog, 0x47C, path.c_str());
    SetDlgItemTextA(dialog, 0x480, path.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}
inline void ConfirmOpenDialog(HWND dialog, const std::wstring& path) {
    SetDlgItemTextW(dialog, 0x47C, path.c_str());
    SetDlgItemTextW(dialog, 0x480, path.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// A real double click on a list's item, as the mouse gives it.
inline void PostDoubleClick(HWND list, int index) {
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

// A file of plain text, which is no PE file; false when it cannot be written.
inline bool WriteTextFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fputs("plain text\r\n", file);
    return std::fclose(file) == 0;
}

// The full path of the program that the test's one argument names; empty, after a usage
// message, when it is missing.
inline std::string ProgramArgument(int argc, char** argv, const char* testName) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", testName);
        return {};
    }
    char full[MAX_PATH] = {};
    GetFullPathNameA(argv[1], MAX_PATH, full, nullptr);
    return full;
}

} // namespace vorlith::test
