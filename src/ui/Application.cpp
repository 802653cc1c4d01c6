#include "ui/Application.h"

#include "base/Exceptions.h"
#include "text/Windows1252.h"

#include <new>

namespace vorlith {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace detail {

std::string TitleFromProgramFileName(std::string_view path) {
    const std::size_t folderEnd = path.find_last_of("/\\");
    std::string_view name = folderEnd == std::string_view::npos ? path : path.substr(folderEnd + 1);
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 1; i < title.size(); ++i)
        title[i] = static_cast<char>(Windows1252LowerCase(static_cast<unsigned char>(title[i])));
    return title;
}

std::string ErrorDisplayText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

} // namespace detail

TApplication::TApplication(TWidgetSet& widgetSet)
    : TComponent(nullptr), FWidgetSet(widgetSet),
      FTitle(detail::TitleFromProgramFileName(widgetSet.ProgramFileName())) {
    Application = this;
    Screen = new TScreen(widgetSet);
}

TApplication::~TApplication() {
    // The forms go while the screen and the application they may use are still there.
    DestroyComponents();
    delete Screen;
    Screen = nullptr;
    Application = nullptr;
}

void TApplication::Run() {
    if (FMainForm)
        FWidgetSet.Run(*FMainForm);
}

void TApplication::DispatchEvent(TObject* sender, const std::function<void()>& handling) noexcept {
    try {
        handling();
    } catch (...) {
        HandleException(sender);
    }
}

void TApplication::HandleException(TObject*) noexcept {
    try {
        try {
            throw;
        } catch (const EAbort&) {
        } catch (const std::bad_alloc&) {
            FWidgetSet.ShowErrorBox(FTitle, detail::ErrorDisplayText("Out of memory"),
                                    teWindows1252);
        } catch (const std::exception& error) {
            ShowException(error);
        }
    } catch (...) {
        // Whatever escapes the error display itself, or is no exception object at all, is
        // dropped here: the message loop goes on.
    }
}

void TApplication::ShowException(const std::exception& error) {
    const auto* ours = dynamic_cast<const Exception*>(&error);
    FWidgetSet.ShowErrorBox(FTitle, detail::ErrorDisplayText(error.what()),
                            ours ? ours->Encoding() : teWindows1252);
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == FCursor)
        return;
    FCursor = cursor;
    FWidgetSet.SetScreenCursor(cursor);
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons, int) {
    static constexpr const char* Captions[] = {"Warning", "Error", "Information", "Confirm", ""};
    Application->WidgetSet().ShowMessageDialog(Captions[type], message, type);
    return mrOk;
}

void Abort() {
    throw EAbort("Operation aborted");
}

} // namespace vorlith
