// The preview of a form: Qt widgets that show a form as its program drew it, made from its
// stored layout alone. Nothing of the program runs: event properties are only names, no widget
// of a preview is connected to anything, and no setting of the program is looked up.
#pragma once

#include "preview/PreviewScene.h"

#include <QHash>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>

class QLabel;

namespace vorlith {

class TDecodedPictures;

// A preview window: the form's frame with its caption, the form itself (its menu bar and client
// area) and, below it, a status line that names what is not drawn.
class TPreviewWindow final : public QWidget {
public:
    // The pictures of the tree are taken from pictures where it holds them.
    TPreviewWindow(const TFormDocument& tree, QWidget* parent = nullptr,
                   const TDecodedPictures* pictures = nullptr, const TSceneOptions& options = {});
    // The window of a scene that Qt's measure resolved (QtPreviewScene).
    explicit TPreviewWindow(const TScene& scene, QWidget* parent = nullptr,
                            const TDecodedPictures* pictures = nullptr);
    ~TPreviewWindow() override;

    // The form as its program drew it: its menu bar and client area, within the frame.
    QWidget& Form() const noexcept { return *FForm; }
    QString StatusText() const;

    // The object that the component drawn at point (in this widget's coordinates) shows, as its
    // place among the form's objects in the order of the stream, the form itself 0; the form
    // for a point on its frame or client area, -1 for one on the status line.
    int ObjectIndexAt(QPoint point) const;
    // What is drawn for the object at that place: the frame for the form, the component, or
    // the menu bar; null when nothing is.
    QWidget* ComponentOf(int objectIndex) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TBuilder;
    void IndexComponents(const std::vector<std::pair<int, QWidget*>>& made);
    QWidget* FForm = nullptr;
    QLabel* FStatus = nullptr;
    std::vector<std::pair<int, QWidget*>> FTabOrder;
    // What is drawn for each object, by its place in the stream's order, and the other way round.
    std::vector<QWidget*> FComponents;
    QHash<const QWidget*, int> FObjectIndexes;
    bool FShown = false;
};

// The scene of a tree as Qt's widgets draw it, with Qt's fonts and style.
TScene QtPreviewScene(const TFormDocument& tree, const TSceneOptions& options = {});

// The preview's picture as it is drawn now, written as a PNG file at path; false where it cannot
// be written.
bool SavePreviewPicture(TPreviewWindow& window, const QString& path);
// File > Save picture as...: asks where to write the picture (a PNG file named after name, the
// form's resource name) and writes it there; a failure is told in a box over parent.
void SavePreviewPictureAs(TPreviewWindow& window, QWidget* parent, const QString& name);
// Gives a preview shown as a window of its own "Save picture as..." (also Ctrl+S) in its context
// menu: its menu bar is the form's own, which offers nothing.
void OfferSavePicture(TPreviewWindow& window, const QString& name);

// Reads a form stream and makes its preview, a window titled title; raises what
// ReadPreviewScene raises for a stream that is no readable form.
std::unique_ptr<TPreviewWindow> MakePreview(std::span<const std::uint8_t> stream,
                                            const QString& title, QWidget* parent = nullptr);

} // namespace vorlith
