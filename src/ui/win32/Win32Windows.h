// The windows behind the Win32 backend's peers, for code that drives them as a user would (the
// window tests): a peer's window and the message loop's own handling of keys.
#pragma once

#include "ui/Components.h"

#include <cstddef>
#include <string_view>

struct HWND__;
struct tagMSG;

namespace vorlith {

class TPeer;

namespace win32 {

// The window of a form's or a control's peer; null for other peers.
HWND__* WindowOf(const TPeer* peer) noexcept;

// The window styles of a form's frame: its border and the buttons of its caption.
struct TFrameStyle {
    unsigned long Style = 0;
    unsigned long ExStyle = 0;
};
TFrameStyle FrameStyleOf(TFormBorderStyle borderStyle, TBorderIcons borderIcons) noexcept;

// Sizes a top-level window so that its client area, below its menu bar, is width by height
// pixels, also where the menu bar wraps onto more lines than the frame's adjustment assumed.
void FitClientArea(HWND__* window, int width, int height);

// The keys that the message loop handles before it dispatches a message: the shortcuts of a
// form's context menus run their items' commands anywhere in the form, and Tab and Shift+Tab
// move the focus between a form's controls, as in a dialog. True when the message is handled.
bool HandleLoopKey(const tagMSG& message);

// What the message loop does when no message waits: it destroys the windows of controls that
// have given way to new ones.
void DoIdleWork();

// Streams bytes into a rich edit control at its selection or in place of its text, as format
// (the control's SF_ flags) says, in characters of unit bytes (2: UTF-16); a CR LF is never
// split between two pieces. False where the control refuses them.
bool StreamIntoRichEdit(HWND__* window, std::string_view bytes, std::size_t unit,
                        unsigned long format);

} // namespace win32
} // namespace vorlith
