// The preview of a form on Windows: its scene drawn with the system's own controls, one window
// per control (but for labels, tool buttons and outlines, which the window they lie in draws,
// and the controls of pages not shown, which are never drawn), in a top-level window of the form's
// client size with the form's caption, frame and menu bar, and the scene's status line below the
// form. Nothing of the program runs: the controls take no input and no command does anything.
#pragma once

#include "preview/PreviewScene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct HWND__;

namespace vorlith {

// Text sizes and the areas of containers as this system's controls take them, in the fonts
// of the controls measured.
class TWin32SceneMeasure final : public TSceneMeasure {
public:
    TWin32SceneMeasure();
    ~TWin32SceneMeasure() override;
    TWin32SceneMeasure(const TWin32SceneMeasure&) = delete;
    TWin32SceneMeasure& operator=(const TWin32SceneMeasure&) = delete;

    TBounds TextSize(const TSceneControl& control) override;
    int TextWidth(const TSceneControl& control) override;
    TEdges ClientMargins(const TSceneControl& control) override;

    struct TState;

private:
    std::unique_ptr<TState> FState;
};

// A form read from its stream and resolved into its scene with the system's measure (the tree
// that its pictures lie in kept in the scene's Document).
struct TWin32PreviewForm {
    TScene Scene;
};

// Reads a form stream and resolves its scene; raises what ReadPreviewScene raises for a stream
// that is no readable form.
std::unique_ptr<TWin32PreviewForm> ReadWin32PreviewForm(std::span<const std::uint8_t> stream,
                                                        const TSceneOptions& options = {});

class TWin32PreviewWindow {
public:
    // The window of form's scene, owned by owner where one is given (it closes with it), hidden
    // until shown. Raises EOutOfResources where the system makes no window.
    explicit TWin32PreviewWindow(std::unique_ptr<TWin32PreviewForm> form, HWND__* owner = nullptr);
    ~TWin32PreviewWindow();
    TWin32PreviewWindow(const TWin32PreviewWindow&) = delete;
    TWin32PreviewWindow& operator=(const TWin32PreviewWindow&) = delete;

    void Show();
    HWND__* Window() const noexcept;
    // The window of the form's client area, which holds the controls.
    HWND__* ClientWindow() const noexcept;
    const TScene& Scene() const noexcept;
    // Called once the user has closed the window (it is hidden then, and destroyed with this).
    std::function<void()> OnClosed;

    // The whole window, frame and menu bar included, drawn into a picture and written in the
    // format that a container of the system's imaging component names; empty where it cannot.
    std::vector<std::uint8_t> Picture(const char* format) const;

    struct TState;

private:
    std::unique_ptr<TState> FState;
};

// The picture formats that Picture writes, by a file name's extension (lower case): "png",
// "bmp", "jpg", "jpeg", "gif", "tif", "tiff"; null for another.
const char* Win32PictureFormat(const std::string& extension) noexcept;

// The scene control that a window of a preview draws, by its place among the scene's controls;
// -1 for a window that draws none (the form's own, the status line, a radio group's buttons).
int SceneControlOfWindow(HWND__* window) noexcept;

} // namespace vorlith
