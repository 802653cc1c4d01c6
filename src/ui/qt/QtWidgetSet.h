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

// 8-bit text as the Windows-1252 characters it stands for. With linesPerBlock, every CR LF
// becomes a line break: "\n" after every linesPerBlock-th line and the line separator U+2028
// after the others, so that a long text makes few paragraphs of a text document. A document
// takes several times longer to fill with a paragraph per line than with blocks of lines.
QString QStringFrom1252(std::string_view text, int linesPerBlock = 0);
// UTF-8 text as the characters it stands for.
QString QStringFromUtf8(std::string_view text);

// The same for a text given in pieces, no piece ending between a CR and its LF.
class Windows1252Decoder {
public:
    explicit Windows1252Decoder(int linesPerBlock) : FLinesPerBlock(linesPerBlock) {}
    // Writes the characters of bytes at out, which has room for bytes.size() of them, and
    // returns the end of what it wrote.
    QChar* Decode(std::string_view bytes, QChar* out);

private:
    int FLinesPerBlock;
    int FLinesInBlock = 0;
};

// The lines of each paragraph of the text view's document.
inline constexpr int TextViewLinesPerBlock = 64;

// Replaces the whole content of a text view by 8-bit text whose line breaks are all CR LF, in
// paragraphs of TextViewLinesPerBlock lines, with nothing to undo and the cursor at the start.
void FillTextView(QPlainTextEdit& view, std::string_view text);

} // namespace vorlith
