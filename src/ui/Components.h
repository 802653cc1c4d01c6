// The window components: what the commands may ask of the form, its labels, list, panel, text
// view, open dialog and menu. Settings come from the form's stored layout (ui/Layout.h); what
// the user sees is the business of the peers that a widget set makes for them (ui/Peers.h).
#pragma once

#include "base/Streams.h"
#include "ui/ComponentValues.h"
#include "ui/Peers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

class TObject {
public:
    virtual ~TObject() = default;
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
// Files dropped on a window, as the system's paths (the first one first).
using TFilesDroppedEvent =
    std::function<void(TObject* sender, const std::vector<std::string>& paths)>;

class TForm;
struct TFormValue;
class TLayoutContext;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner) : FOwner(owner) {}
    ~TComponent() override;

    const std::string& Name() const noexcept { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    TComponent* Owner() const noexcept { return FOwner; }

    // The components this one owns, in the order of their creation; it destroys them.
    TComponent& InsertComponent(std::unique_ptr<TComponent> component);
    int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(index).get(); }
    TComponent* FindComponent(std::string_view name) const;

    // Takes one property of the stored layout; false when this class has no such property.
    // Raises EReadError when the value does not suit the property.
    virtual bool SetProperty(std::string_view name, const TFormValue& value,
                             TLayoutContext& context);
    // Places a child read from the stored layout inside this one; EReadError when it does not
    // belong there.
    virtual void InsertChild(TComponent& child);

protected:
    void DestroyComponents() noexcept;

private:
    TComponent* FOwner;
    std::string FName;
    std::vector<std::unique_ptr<TComponent>> FComponents;
};

// A component that sits inside a form or another control, in pixels of the parent's client area.
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    int Left() const noexcept { return FLeft; }
    int Top() const noexcept { return FTop; }
    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    int TabOrder() const noexcept { return FTabOrder; } // -1: none given
    TAlign Align() const noexcept { return FAlign; }
    TControl* Parent() const noexcept { return FParent; }
    // The controls placed inside this one, in the layout's order.
    const std::vector<TControl*>& Controls() const noexcept { return FControls; }

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;

    // Makes this control's peer, inside its parent's; the parent's comes first.
    virtual void CreatePeer(TWidgetSet& widgetSet) = 0;
    virtual TControlPeer* ControlPeer() const noexcept = 0;

protected:
    // Places a control read from the layout inside this one.
    void AdoptControl(TComponent& child);
    // The peer of the control this one is placed in; EOutOfResources when there is none.
    TControlPeer& ParentPeer() const;

private:
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FTabOrder = -1;
    TAlign FAlign = alNone;
    TControl* FParent = nullptr;
    std::vector<TControl*> FControls;
};

// A control with a caption: a form's title, or the one line of text of a label or a panel.
class TCaptionControl : public TControl {
public:
    using TControl::TControl;

    const std::string& Caption() const noexcept { return FCaption; }
    TTextEncoding CaptionEncoding() const noexcept { return FCaptionEncoding; }
    // A caption that holds a path is given as teFileName.
    void SetCaption(const std::string& caption, TTextEncoding encoding = teWindows1252);

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;
    void CreatePeer(TWidgetSet& widgetSet) override;
    TControlPeer* ControlPeer() const noexcept override { return FPeer.get(); }

protected:
    virtual std::unique_ptr<TCaptionPeer> MakePeer(TWidgetSet& widgetSet) = 0;
    TCaptionPeer* CaptionPeer() const noexcept { return FPeer.get(); }

private:
    std::string FCaption;
    TTextEncoding FCaptionEncoding = teWindows1252;
    std::unique_ptr<TCaptionPeer> FPeer;
};

// A label or a panel: a control that draws its caption under the access-key convention ("&x"
// underlines x, "&&" draws "&") unless ShowAccelChar is off.
class TStaticControl : public TCaptionControl {
public:
    using TCaptionControl::TCaptionControl;

    bool ShowAccelChar() const noexcept { return FShowAccelChar; }

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;

private:
    bool FShowAccelChar = true;
};

// A label, sized to its text.
class TLabel final : public TStaticControl {
public:
    using TStaticControl::TStaticControl;
    bool AutoSize() const noexcept { return FAutoSize; }

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;

protected:
    std::unique_ptr<TCaptionPeer> MakePeer(TWidgetSet& widgetSet) override;

private:
    bool FAutoSize = true;
};

// A panel: a bevelled area with one line of text, which may hold other controls.
class TPanel final : public TStaticControl {
public:
    using TStaticControl::TStaticControl;
    TAlignment Alignment() const noexcept { return FAlignment; }
    TBevelCut BevelOuter() const noexcept { return FBevelOuter; }
    TBevelCut BevelInner() const noexcept { return FBevelInner; }

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;
    void InsertChild(TComponent& child) override;

protected:
    std::unique_ptr<TCaptionPeer> MakePeer(TWidgetSet& widgetSet) override;

private:
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
};

class TListBox;
class TPopupMenu;

// The items of a list box, held by its control.
class TListBoxStrings {
public:
    explicit TListBoxStrings(TListBox& owner) : FOwner(owner) {}
    // Removes every item; no item is selected afterwards.
    void Clear();
    // Appends text as the last item; EOutOfResources "Unable to insert a line" when the control
    // refuses it.
    void Add(const std::string& text);
    // Appends the texts in their order, as Add does one by one, in one change of the control;
    // the same failure as Add's at the first text refused, the texts before it kept.
    void AddStrings(std::span<const std::string> texts);
    int Count() const;
    // The whole text of the item; EStringListError "List index out of bounds (%d)" for an index
    // outside the list.
    std::string operator[](int index) const;

private:
    TListBoxPeer& Peer() const;
    TListBox& FOwner;
};

class TListBox final : public TControl {
public:
    using TControl::TControl;

    TListBoxStrings& Items() noexcept { return FItems; }
    // The selected item, or -1.
    int ItemIndex() const;
    // Shows the item greyed, with note as its tooltip (TListBoxPeer::SetItemNote); an index
    // outside the list is ignored.
    void SetItemNote(int index, const std::string& note);
    int ItemHeight() const noexcept { return FItemHeight; }
    bool Sorted() const noexcept { return FSorted; }
    bool MultiSelect() const noexcept { return FMultiSelect; }

    TNotifyEvent OnDblClick;
    // The control's double-click notification; a backend calls it through
    // TApplication::DispatchEvent.
    void DblClick();
    // Enter or the keypad's Enter pressed while the list has the focus. Not part of any stored
    // layout: a form sets it in code. A backend calls EnterKey through
    // TApplication::DispatchEvent.
    TNotifyEvent OnEnterKey;
    void EnterKey();
    // The menu that a right click on the list shows; its items' shortcuts work while the list's
    // window is active. Not part of any stored layout: a form sets it in code, after the peers
    // are made. Null: none.
    TPopupMenu* PopupMenu() const noexcept { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu);

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;
    void CreatePeer(TWidgetSet& widgetSet) override;
    TControlPeer* ControlPeer() const noexcept override { return FPeer.get(); }
    TListBoxPeer* Peer() const noexcept { return FPeer.get(); }

private:
    TListBoxStrings FItems{*this};
    int FItemHeight = 13;
    bool FSorted = false;
    bool FMultiSelect = false;
    TPopupMenu* FPopupMenu = nullptr;
    std::unique_ptr<TListBoxPeer> FPeer;
};

class TRichEdit;

// Whether every CR in text is followed by an LF and every LF follows a CR.
bool HasOnlyCrLfLineBreaks(std::string_view text);
// The text with every line break, CR LF, a lone CR or a lone LF, made CR LF.
std::string WithCrLfLineBreaks(std::string_view text);

// The text of a text view, held by its control.
class TRichEditStrings {
public:
    explicit TRichEditStrings(TRichEdit& owner) : FOwner(owner) {}
    // Replaces the whole content with the text from the stream's position to its end, every
    // line break turned into CR LF: as rich text unless the view is plain text, then as plain
    // text; EOutOfResources "Failed to Load Stream" when the view takes it neither way.
    void LoadFromStream(TStream& stream);

private:
    TRichEdit& FOwner;
};

class TRichEdit final : public TControl {
public:
    using TControl::TControl;

    TRichEditStrings& Lines() noexcept { return FLines; }
    TScrollStyle ScrollBars() const noexcept { return FScrollBars; }
    bool WordWrap() const noexcept { return FWordWrap; }
    bool ReadOnly() const noexcept { return FReadOnly; }
    bool HideSelection() const noexcept { return FHideSelection; }
    bool PlainText() const noexcept { return FPlainText; }
    int MaxLength() const noexcept { return FMaxLength; } // 0: the control's own limit

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;
    void CreatePeer(TWidgetSet& widgetSet) override;
    TControlPeer* ControlPeer() const noexcept override { return FPeer.get(); }
    TRichEditPeer* Peer() const noexcept { return FPeer.get(); }

private:
    TRichEditStrings FLines{*this};
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FReadOnly = false;
    bool FHideSelection = true;
    bool FPlainText = false;
    int FMaxLength = 0;
    std::unique_ptr<TRichEditPeer> FPeer;
};

// The open-file dialog; every run makes the platform's dialog afresh.
class TOpenDialog final : public TComponent {
public:
    using TComponent::TComponent;

    // Runs the dialog, starting with FileName; true when the user confirms a file, whose full
    // path FileName then holds. Cancel leaves FileName as it was.
    bool Execute();
    const std::string& FileName() const noexcept { return FFileName; }

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;

private:
    std::string FFileName;
};

class TMenuItem final : public TComponent {
public:
    using TComponent::TComponent;

    const std::string& Caption() const noexcept { return FCaption; }
    void SetCaption(std::string caption) { FCaption = std::move(caption); }
    // "-" draws a separator line.
    bool IsLine() const noexcept { return FCaption == "-"; }
    TShortCut ShortCut() const noexcept { return FShortCut; }
    void SetShortCut(TShortCut shortCut) noexcept { FShortCut = shortCut; }
    const std::vector<TMenuItem*>& Items() const noexcept { return FItems; }

    TNotifyEvent OnClick;
    // The item's command; a backend calls it through TApplication::DispatchEvent.
    void Click();

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;
    void InsertChild(TComponent& child) override;

private:
    std::string FCaption;
    TShortCut FShortCut = 0;
    std::vector<TMenuItem*> FItems;
};

class TMainMenu final : public TComponent {
public:
    using TComponent::TComponent;

    // The menu bar's items, each with its submenu.
    const std::vector<TMenuItem*>& Items() const noexcept { return FItems; }

    void InsertChild(TComponent& child) override;
    void CreatePeer(TWidgetSet& widgetSet, TFormPeer& form);

private:
    std::vector<TMenuItem*> FItems;
    std::unique_ptr<TMenuPeer> FPeer;
};

// A menu that a control shows where it is right-clicked (TListBox::SetPopupMenu).
class TPopupMenu final : public TComponent {
public:
    using TComponent::TComponent;

    const std::vector<TMenuItem*>& Items() const noexcept { return FItems; }
    // Appends an item made in code, owned by the menu's owner.
    TMenuItem& AddItem(std::string name, std::string caption, TShortCut shortCut,
                       TNotifyEvent onClick);

    void InsertChild(TComponent& child) override;

private:
    std::vector<TMenuItem*> FItems;
};

// A top-level window. A form class names its handlers and component fields in its constructor
// and then builds itself from its stored layout.
class TForm : public TCaptionControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    int ClientWidth() const noexcept { return FClientWidth; }
    int ClientHeight() const noexcept { return FClientHeight; }
    TFormBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
    TBorderIcons BorderIcons() const noexcept { return FBorderIcons; }
    const TFont& Font() const noexcept { return FFont; }
    TMainMenu* Menu() const noexcept { return FMenu; }
    int PixelsPerInch() const noexcept { return FPixelsPerInch; }
    int TextHeight() const noexcept { return FTextHeight; }

    void Show();
    // Closes the window; closing the application's main form ends the program.
    void Close();

    // Files dropped anywhere on the window. Not part of any stored layout: a form sets it in
    // code. A backend accepts file drops on the window only while it is set, and calls
    // FilesDropped through TApplication::DispatchEvent; a drop never reaches a child control.
    TFilesDroppedEvent OnFilesDropped;
    void FilesDropped(const std::vector<std::string>& paths);
    TFormPeer* Peer() const noexcept;

    bool SetProperty(std::string_view name, const TFormValue& value,
                     TLayoutContext& context) override;
    void InsertChild(TComponent& child) override;
    // A form is a top-level window: it makes its own peer, then its components' peers.
    void CreatePeer(TWidgetSet& widgetSet) override;

    // The handler that an event identifier of the stored layout names; null when none.
    const TNotifyEvent* FindHandler(std::string_view name) const;
    // Called by the layout reader once every component has been read: binds the fields and
    // resolves the references between components.
    void Loaded();

protected:
    void DefineHandler(std::string name, TNotifyEvent handler);
    template <class T> void DefineField(std::string name, T*& field) {
        FFields.push_back({std::move(name), [&field](TComponent* component) {
                               auto* typed = dynamic_cast<T*>(component);
                               if (typed)
                                   field = typed;
                               return typed != nullptr;
                           }});
    }
    // Builds the components from the stored layout named resourceName (the platform's own copy
    // where it keeps one, else builtIn) and makes the window with their peers.
    void InitFromLayout(const std::string& resourceName, std::span<const std::uint8_t> builtIn);
    std::unique_ptr<TCaptionPeer> MakePeer(TWidgetSet& widgetSet) override;

private:
    struct TFieldBinding {
        std::string Name;
        std::function<bool(TComponent*)> Bind;
    };
    struct THandlerEntry {
        std::string Name;
        TNotifyEvent Handler;
    };

    int FClientWidth = 0;
    int FClientHeight = 0;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFont FFont;
    std::string FMenuName;
    TMainMenu* FMenu = nullptr;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    std::vector<TFieldBinding> FFields;
    std::vector<THandlerEntry> FHandlers;
};

} // namespace vorlith
