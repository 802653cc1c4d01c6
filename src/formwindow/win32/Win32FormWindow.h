// The window of one form on Windows, drawn with the system's own controls: a tree view for the
// outline, a rich edit for the text, the Win32 preview drawing in a pane of its own and a status
// line, all following the form window controller.
#pragma once

#include "formwindow/FormWindowController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct HWND__;

namespace vorlith {

class TWin32FormWindow final : public TFormWindowView {
public:
    // The window of the form formName of the file fileName (UTF-8), hidden until shown. Raises
    // what the controller raises for a stream that is no readable form, and EOutOfResources
    // where the system makes no window.
    TWin32FormWindow(const std::string& fileName, const std::string& formName,
                     std::span<const std::uint8_t> stream);
    ~TWin32FormWindow() override;

    // Shows the window with its text; the outline and the preview follow.
    void Show();
    HWND__* Window() const noexcept;
    TFormWindowController& Controller() noexcept { return *FController; }
    // Called once the window has been closed by the user.
    std::function<void()> OnClosed;

    void Post(std::function<void()> task) override;
    void ShowOutline() override;
    void SelectOutlineRow(int object) override;
    void SelectText(std::size_t character, std::size_t size) override;
    TTextSelection TextSelection() const override;
    void MarkLine(std::size_t character) override;
    void FocusText() override;
    void ShowPosition(const std::string& text) override;
    void ShowProperties(std::span<const TFormTextProperty> properties) override;
    void ShowPreview(const TFormDocument& tree, TPreparedDrawing* prepared,
                     const TSceneOptions& options) override;
    void ShowPreviewFailure(const std::string& message) override;
    bool ComponentShown(int object) const override;
    void OutlineComponent(int object) override;
    void ShowBar(TFormWindowBar bar, const std::string& hint) override;
    void ShowFindCount(const std::string& text) override;
    void SetTextEditable(bool editable) override;
    std::u16string EditedText() const override;
    void StartEditPause(int milliseconds) override;
    void LoadText(std::string_view text) override;
    void ShowTextError(std::size_t character, const std::string& message) override;
    void ShowMessage(const std::string& text) override;
    std::vector<TClippedComponent> ClippedComponents() const override;
    void MarkObjects(std::span<const int> objects) override;
    void ShowFindings(std::span<const TFinding> findings) override;
    std::optional<std::string> ChooseOpenFile(const std::string& title,
                                              const std::vector<std::string>& kinds) override;
    std::optional<TSaveChoice> ChooseSaveFile(const TSaveRequest& request) override;
    void ShowError(const std::string& text) override;
    void Close() override;

    struct TState;

private:
    std::unique_ptr<TState> FState;
    std::unique_ptr<TFormWindowController> FController;
};

} // namespace vorlith
