// The native Windows backend of the component layer: system controls made with the 8-bit API,
// so that names, paths and form text reach the screen as the code page's own characters.
#pragma once

#include "ui/Peers.h"

#include <map>
#include <string>

// The handle types of windows.h, without bringing its macros into every file that includes this.
struct HWND__;
struct HINSTANCE__;
struct HFONT__;
struct tagMSG;

namespace vorlith {

class TListBox;
class TMenuItem;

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

    // Tab and Shift+Tab move the focus between a form's controls, as in a dialog; true when the
    // message was such a key and is handled. The message loop asks before it dispatches.
    bool HandleTabKey(const tagMSG& message);

    // The window of a form's or a control's peer, and the menu command of an item; for tests.
    static HWND__* WindowOf(const TPeer* peer) noexcept;
    unsigned CommandOf(const TMenuItem& item) const noexcept;
    // The component whose double click a list window reports.
    TListBox* ListBoxOf(HWND__* window) const;

    // The window class of every form.
    static constexpr const char* FormClassName = "VorlithForm";

private:
    friend class TWin32Form;
    friend class TWin32Control;
    friend class TWin32ListBox;
    friend class TWin32RichEdit;
    friend class TWin32Menu;
    // Scales a length of the stored layout to this screen.
    int Scale(int pixels) const noexcept;

    HINSTANCE__* FInstance;
    HINSTANCE__* FRichEditLibrary = nullptr;
    const char* FRichEditClass = nullptr;
    int FScreenPixelsPerInch = 96;
    int FLayoutPixelsPerInch = 96;
    HFONT__* FFont = nullptr;
    TCursor FCursor = 0;
    unsigned FNextCommand = 100;
    std::map<unsigned, TMenuItem*> FCommands;
    std::map<HWND__*, TListBox*> FListBoxes;
};

} // namespace vorlith
