// A window of one form: its text, its preview and an outline of its objects side by side, each
// following what is chosen in the others, in a window that the user sizes. It reads the form
// once, when it is made, and keeps its own copy; nothing of the form runs.
#pragma once

#include "formwindow/FormTextIndex.h"

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QTreeView;

namespace vorlith {

class TPreviewWindow;
struct TFormDocument;
class TFormTextView;
class TOutlineModel;
class TPreviewGlass;

class TFormWindow final : public QMainWindow {
    Q_OBJECT

public:
    // The form stream of the form formName of the file fileName (as the system spells it).
    // Raises what FormStreamToText raises for a stream that is no readable form.
    TFormWindow(const std::string& fileName, const std::string& formName,
                std::span<const std::uint8_t> stream, QWidget* parent = nullptr);
    ~TFormWindow() override;

    const std::string& FileName() const noexcept { return FFileName; }
    const std::string& FormName() const noexcept { return FFormName; }
    // The form text as the conversion wrote it.
    std::string_view Text() const noexcept {
        return {reinterpret_cast<const char*>(FText.data()), FText.size()};
    }
    // Whether the outline and the preview are there: they are made after the text is shown.
    bool Ready() const noexcept { return FIndex != nullptr; }
    const TFormTextIndex* Index() const noexcept { return FIndex.get(); }
    TPreviewWindow* Preview() const noexcept { return FPreview; }

    // The object chosen in the outline, the text and the preview; -1 for none.
    int SelectedObject() const noexcept { return FSelected; }
    // Chooses the object as a click on its row of the outline does.
    void SelectObject(int object);
    // Where the preview outlines the chosen object's component, in the preview's coordinates;
    // empty when it outlines none.
    QRect OutlinedComponent() const;
    // Where the preview outlines dashed the components drawn though their Visible is False (View >
    // Show hidden components), in the preview's coordinates.
    std::vector<QRect> HiddenOutlines() const;
    // Moves to line (from 1) as Ctrl+G does.
    void GoToLine(int line);
    // Writes the form text into path: its exact bytes, or as UTF-8 with LF line ends; false
    // when the file cannot be written.
    bool SaveText(const QString& path, bool utf8) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class TFrom { Outline, Text, Preview };
    struct TAnalysis;

    // The text as the view holds it.
    std::string_view Shown() const noexcept { return FShown.empty() ? Text() : FShown; }

    void BuildMenus();
    QWidget* BuildTextPane();
    void StartAnalysis();
    void TakeAnalysis(std::shared_ptr<TAnalysis> analysis);
    void Link(int object, TFrom from);
    void TextCursorMoved();
    void OutlineComponent(int object);
    void ShowProperties(int object);
    // Makes the preview afresh, showing the page of the object at place shownObject (-1: the
    // pages that the layout shows).
    void ShowPreview(int shownObject);

    void ShowFindBar();
    void ShowLineBar();
    void Find(bool forward, bool fromSelection);
    void SaveTextAs();
    void Escape();

    std::string FFileName;
    std::string FFormName;
    // The form stream, until the preview's reading of it takes it.
    std::vector<std::uint8_t> FStream;
    std::vector<std::uint8_t> FText;
    // The text as shown, its line breaks made CR LF where the conversion wrote others.
    std::string FShown;
    std::unique_ptr<TFormTextIndex> FIndex;
    int FSelected = -1;
    bool FLinking = false;

    TFormTextView* FTextView = nullptr;
    QTreeView* FOutline = nullptr;
    TOutlineModel* FOutlineModel = nullptr;
    QTableWidget* FProperties = nullptr;
    QScrollArea* FPreviewArea = nullptr;
    // The preview's tree, pictures and pages, kept to show another page; the place of the page
    // that the preview was made to show (-1: the layout's own).
    std::shared_ptr<TAnalysis> FAnalysis;
    int FShownPage = -1;
    int FShownObject = -1;
    // View > Show hidden components: components whose Visible is False drawn, outlined dashed.
    bool FShowHidden = false;
    TPreviewWindow* FPreview = nullptr;
    TPreviewGlass* FGlass = nullptr;
    QWidget* FFindBar = nullptr;
    QLineEdit* FFindEdit = nullptr;
    QCheckBox* FMatchCase = nullptr;
    QLabel* FFindCount = nullptr;
    QWidget* FLineBar = nullptr;
    QLineEdit* FLineEdit = nullptr;
    QLabel* FPosition = nullptr;

    // Reads the objects and the preview's layout once the text is shown; joined before the
    // window goes.
    std::jthread FWorker;
};

} // namespace vorlith
