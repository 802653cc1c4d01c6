// The application object, the screen and the message dialogs: the program's run loop, its title,
// the error display that every failing command ends in, and the busy cursor.
#pragma once

#include "ui/Components.h"
#include "ui/Peers.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vorlith {

class TApplication final : public TComponent {
public:
    // The one application object; it is Application until it is destroyed.
    explicit TApplication(TWidgetSet& widgetSet);
    ~TApplication() override;

    TWidgetSet& WidgetSet() const noexcept { return FWidgetSet; }
    // The program file's name without its folder, cut at its first ".", every character after
    // the first in lower case: the caption of every error box.
    const std::string& Title() const noexcept { return FTitle; }

    // Creates a form owned by the application; the first one made becomes the main form.
    template <class T, class... Args> void CreateForm(T*& reference, Args&&... args) {
        auto form = std::make_unique<T>(this, std::forward<Args>(args)...);
        reference = form.get();
        if (!FMainForm)
            FMainForm = form.get();
        InsertComponent(std::move(form));
    }
    TForm* MainForm() const noexcept { return FMainForm; }
    // Shows the main form and runs the message loop until it is closed.
    void Run();

    // Runs an event's handling the way the message loop runs every command: an exception that
    // leaves it goes to HandleException and no further. Backends deliver every event this way.
    void DispatchEvent(TObject* sender, const std::function<void()>& handling) noexcept;
    // The error display, for the exception being handled: nothing for EAbort, else its message
    // under the period rule in an error box.
    void HandleException(TObject* sender) noexcept;
    void ShowException(const std::exception& error);

private:
    TWidgetSet& FWidgetSet;
    std::string FTitle;
    TForm* FMainForm = nullptr;
};

extern TApplication* Application;

class TScreen final : public TObject {
public:
    explicit TScreen(TWidgetSet& widgetSet) : FWidgetSet(widgetSet) {}
    TCursor Cursor() const noexcept { return FCursor; }
    // Setting the value already set changes nothing.
    void SetCursor(TCursor cursor);

private:
    TWidgetSet& FWidgetSet;
    TCursor FCursor = crDefault;
};

// Made and destroyed with the application.
extern TScreen* Screen;

// Sets the screen cursor back to crDefault when it goes out of scope, whether or not the work
// under it failed.
class TDefaultCursorGuard {
public:
    TDefaultCursorGuard() = default;
    ~TDefaultCursorGuard() { Screen->SetCursor(crDefault); }
    TDefaultCursorGuard(const TDefaultCursorGuard&) = delete;
    TDefaultCursorGuard& operator=(const TDefaultCursorGuard&) = delete;
};

using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbOK = 1;
inline constexpr int mrOk = 1;

// A modal message dialog captioned by its type ("Information" and so on). Only the single OK
// button is offered; it is both default and cancel button.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext);

// Ends the command silently: raises EAbort, which the error display shows as nothing.
[[noreturn]] void Abort();

namespace detail {

std::string TitleFromProgramFileName(std::string_view path);
// The text the error box shows for a message: a "." is added unless the message is empty or
// ends in an ASCII character of code 46 or below.
std::string ErrorDisplayText(const std::string& message);

} // namespace detail

} // namespace vorlith
