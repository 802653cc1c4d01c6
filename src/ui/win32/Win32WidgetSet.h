// The native Windows backend of the component layer: system controls made with the 8-bit API,
// so that names, paths and form text reach the screen as the code page's own characters.
#pragma once

#include "ui/Peers.h"

#include <memory>

namespace vorlith {

class TWin32WidgetSet final : public TWidgetSet {
public:
    TWin32WidgetSet();
    ~TWin32WidgetSet() override;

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
    std::span<const std::uint8_t> FindStoredLayout(const std::string& resourceName) override;

    // What the peers share: the program's module, the text view's window class, the cursor.
    struct TShared;

private:
    std::unique_ptr<TShared> FShared;
};

} // namespace vorlith
