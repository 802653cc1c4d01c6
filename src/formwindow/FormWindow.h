// A window of one form: its text, its preview and an outline of its objects side by side, each
// following what is chosen in the others, in a window that the user sizes. It reads the form
// once, when it is made, and keeps its own copy; nothing of the form runs. Qt's drawing of the
// form window's controller, which decides what it shows.
#pragma once

#include "formwindow/FormWindowController.h"

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QTableWidget;
class QTimer;
class QTreeView;

namespace vorlith {

class TPreviewWindow;
class TFormTextView;
class TOutlineModel;
class TPreviewGlass;

class TFormWindow final : public QMainWindow, private TFormWindowView {
    Q_OBJECT

public:
    // The form stream of the form formName of the file fileName (as the system spells it).
    // Raises what FormStreamToText raises for a stream that is no readable form.
    TFormWindow(const std::string& fileName, const std::string& formName,
                std::span<const std::uint8_t> stream, QWidget* parent = nullptr);
    ~TFormWindow() override;

    TFormWindowController& Controller() noexcept { return FController; }
    const std::string& FileName() const noexcept { return FController.FileName(); }
    const std::string& FormName() const noexcept { return FController.FormName(); }
    // The form text as the conversion wrote it.
    std::string_view Text() const noexcept { return FController.Text(); }
    // Whether the outline and the preview are there: they are made after the text is shown.
    bool Ready() const noexcept { return FController.Ready(); }
    const TFormTextIndex* Index() const noexcept { return FController.Index(); }
    TPreviewWindow* Preview() const noexcept { return FPreview; }

    // The object chosen in the outline, the text and the preview; -1 for none.
    int SelectedObject() const noexcept { return FController.SelectedObject(); }
    // Chooses the object as a click on its row of the outline does.
    void SelectObject(int object) { FController.SelectObject(object); }
    // Where the preview outlines the chosen object's component, in the preview's coordinates;
    // empty when it outlines none.
    QRect OutlinedComponent() const;
    // Where the preview outlines dashed the components drawn though their Visible is False (View >
    // Show hidden components), in the preview's coordinates.
    std::vector<QRect> HiddenOutlines() const;
    // Where the preview outlines in red the components marked (those a translation clips), in
    // the preview's coordinates.
    std::vector<QRect> MarkedOutlines() const;
    // Moves to line (from 1) as Ctrl+G does.
    void GoToLine(int line) { FController.GoToLine(line); }
    // Writes the form text into path: its exact bytes, or as UTF-8 with LF line ends; false
    // when the file cannot be written.
    bool SaveText(const QString& path, bool utf8) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The controller's view.
    void Post(std::function<void()> task) override;
    std::shared_ptr<TPreparedDrawing> PrepareDrawing(const TFormDocument& tree) override;
    void ShowOutline() override;
    void SelectOutlineRow(int object) override;
    void SelectText(std::size_t character, std::size_t size) override;
    TTextSelection TextSelection() const override;
    void MarkLine(std::size_t character) override;
    void FocusText() override;
    void ShowPosition(const std::string& text) override;
    void SetTextEditable(bool editable) override;
    std::u16string EditedText() const override;
    void StartEditPause(int milliseconds) override;
    void LoadText(std::string_view text) override;
    void ShowTextError(std::size_t character, const std::string& message) override;
    void ShowMessage(const std::string& text) override;
    void ShowProperties(std::span<const TFormTextProperty> properties) override;
    void ShowPreview(const TFormDocument& tree, TPreparedDrawing* prepared,
                     const TSceneOptions& options) override;
    void ShowPreviewFailure(const std::string& message) override;
    bool ComponentShown(int object) const override;
    void OutlineComponent(int object) override;
    void ShowBar(TFormWindowBar bar, const std::string& hint) override;
    void ShowFindCount(const std::string& text) override;
    std::vector<TClippedComponent> ClippedComponents() const override;
    void MarkObjects(std::span<const int> objects) override;
    void ShowFindings(std::span<const TFinding> findings) override;
    std::optional<std::string> ChooseOpenFile(const std::string& title,
                                              const std::vector<std::string>& kinds) override;
    std::optional<TSaveChoice> ChooseSaveFile(const TSaveRequest& request) override;
    void ShowError(const std::string& text) override;
    void Close() override;

    void BuildMenus();
    QWidget* BuildTextPane();
    void Find(bool forward, bool fromSelection);
    void FitPreview();

    TFormWindowController FController;
    TFormTextView* FTextView = nullptr;
    QTreeView* FOutline = nullptr;
    TOutlineModel* FOutlineModel = nullptr;
    QTableWidget* FProperties = nullptr;
    QScrollArea* FPreviewArea = nullptr;
    TPreviewWindow* FPreview = nullptr;
    TPreviewGlass* FGlass = nullptr;
    QWidget* FFindBar = nullptr;
    QLineEdit* FFindEdit = nullptr;
    QCheckBox* FMatchCase = nullptr;
    QLabel* FFindCount = nullptr;
    QWidget* FLineBar = nullptr;
    QLineEdit* FLineEdit = nullptr;
    QLabel* FPosition = nullptr;
    QLabel* FTextError = nullptr;
    QTimer* FEditPause = nullptr;
    QListWidget* FFindings = nullptr;
    // The tree and the options the preview was last drawn from.
    const TFormDocument* FTree = nullptr;
    TSceneOptions FOptions;
};

} // namespace vorlith
