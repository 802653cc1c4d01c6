// The preview of a form: Qt widgets that show a form as its program drew it, made from its
// stored layout alone. Nothing of the program runs: event properties are only names, no widget
// of a preview is connected to anything, and no setting of the program is looked up.
#pragma once

#include "preview/PreviewTree.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>

class QLabel;

namespace vorlith {

// A preview window: the form's frame with its caption, the form itself (its menu bar and client
// area) and, below it, a status line that names what is not drawn.
class TPreviewWindow final : public QWidget {
public:
    TPreviewWindow(const TPreviewTree& tree, QWidget* parent = nullptr);
    ~TPreviewWindow() override;

    // The form as its program drew it: its menu bar and client area, within the frame.
    QWidget& Form() const noexcept { return *FForm; }
    QString StatusText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TBuilder;
    QWidget* FForm = nullptr;
    QLabel* FStatus = nullptr;
    std::vector<std::pair<int, QWidget*>> FTabOrder;
    bool FShown = false;
};

// Reads a form stream and makes its preview, a window titled title; raises what
// ReadPreviewTree raises for a stream that is no readable form.
std::unique_ptr<TPreviewWindow> MakePreview(std::span<const std::uint8_t> stream,
                                            const QString& title, QWidget* parent = nullptr);

} // namespace vorlith
