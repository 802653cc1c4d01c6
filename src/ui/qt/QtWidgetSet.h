// The Qt 6 Widgets backend of the component layer. Every widget it makes carries its
// component's name as its object name.
#pragma once

#include "ui/Peers.h"

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <string_view>

namespace vorlith {

// Needs a QApplication for as long as it lives.
class TQtWidgetSet final : public TWidgetSet {
public:
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form) override;
    std::unique_ptr<TCaptionPeer> CreateLabelPeer(TLabel& label, TControlPeer& parent) override;
    std::unique_ptr<TCaptionPeer> CreatePanelPeer(TPanel& panel, TControlPeer& parent) override;
    std::unique_ptr<TListBoxPeer> CreateListBoxPeer(TListBox& listBox,
                                                    TControlPeer& parent) override;
    std::unique_ptr<TRichEditPeer> CreateRichEditPeer(TRichEdit& richEdit,
                                                      TControlPeer& parent) override;
    std::unique_ptr<TMenuPeer> CreateMenuPeer(TMainMenu& menu, TFormPeer& form) override;

    bool ExecuteOpenDialog(TOpenDialog& dialog, std::string& fileName) override;
    void ShowErrorBox(const std::string& caption, const std::string& text,
                      TTextEncoding textEncoding) override;
    void ShowMessageDialog(const std::string& caption, const std::string& text,
                           TMsgDlgType type) override;
    void SetScreenCursor(TCursor cursor) override;
    std::string ProgramFileName() const override;
    void Run(TForm& mainForm) override;

private:
    bool FCursorOverridden = false;
};

// The top-level widget of a form whose peer this backend made; null when it has none.
QWidget* QtWindowOf(const TForm& form);

// The lines of each paragraph of the text view's document.
inline constexpr int TextViewLinesPerBlock = 64;

// Replaces the whole content of a text view by 8-bit text whose line breaks are all CR LF, in
// paragraphs of TextViewLinesPerBlock lines, with nothing to undo and the cursor at the start.
void FillTextView(QPlainTextEdit& view, std::string_view text);

} // namespace vorlith
