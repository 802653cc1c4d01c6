#include "ui/Components.h"

#include "base/ByteWords.h"
#include "base/Compiler.h"
#include "base/Exceptions.h"
#include "formdocument/FormDocument.h"
#include "formdocument/FormEnums.h"
#include "formstream/FormReader.h"
#include "ui/Application.h"
#include "ui/Layout.h"

#include <algorithm>
#include <cstdint>

namespace vorlith {

namespace {

[[noreturn]] void InvalidLayoutValue() {
    throw EReadError(SInvalidPropertyValue);
}

// The stored layout states a control's places and sizes as numbers that fit the screen; a
// hostile one may not.
int Pixels(const TFormValue& value) {
    const std::int32_t pixels = value.AsInteger();
    if (pixels < -32768 || pixels > 32767)
        InvalidLayoutValue();
    return pixels;
}

// A number, or the one named constant that the layout may give in its place.
std::int32_t NumberOrConstant(const TFormValue& value, std::string_view constantName,
                              std::int32_t constant) {
    if (value.Kind != TFormValue::Ident)
        return value.AsInteger();
    if (value.Text != constantName)
        InvalidLayoutValue();
    return constant;
}

// A set value as bits, member i of names being bit i.
unsigned SetBits(const TFormValue& value, TEnumNames names) {
    const std::optional<unsigned> bits = SetValue(names, value.AsSet());
    if (!bits)
        InvalidLayoutValue();
    return *bits;
}

// The bytes from the stream's position to its end: a memory stream's where they are, any
// other stream's read into text as they come.
std::string_view RestOf(TStream& stream, std::string& text) {
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
        const std::int64_t position = memory->Position();
        const std::int64_t end = memory->Seek(0, TSeekOrigin::End);
        if (position >= end)
            return {};
        return {reinterpret_cast<const char*>(memory->Memory()) + position,
                static_cast<std::size_t>(end - position)};
    }
    std::size_t size = 0;
    for (;;) {
        if (size == text.size())
            text.resize(std::max<std::size_t>(65536, text.size() * 2));
        const std::size_t count = stream.Read(text.data() + size, text.size() - size);
        if (count == 0)
            break;
        size += count;
    }
    text.resize(size);
    return text;
}

// Only menu items go inside a menu bar or a menu item.
void AppendMenuItem(std::vector<TMenuItem*>& items, TComponent& child) {
    auto* item = dynamic_cast<TMenuItem*>(&child);
    if (!item)
        throw EReadError(SInvalidImage);
    items.push_back(item);
}

} // namespace

// Eight bytes at a time, without a branch on what they hold: in each word the LFs must lie
// exactly one byte above the CRs, the CR that ends one word finding its LF at the start of the
// next.
bool HasOnlyCrLfLineBreaks(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool pendingCr = false;
#if VORLITH_SSE2
    // The same sixteen bytes at a time, each byte a bit of a mask.
    {
        unsigned carry = 0;
        unsigned wrong = 0;
        for (; end - p >= 16; p += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const auto crs = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
            const auto lfs = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
            wrong |= lfs ^ ((crs << 1 | carry) & 0xFFFF);
            carry = crs >> 15;
        }
        if (wrong != 0)
            return false;
        pendingCr = carry != 0;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t carry = pendingCr ? 0x80 : 0;
        std::uint64_t wrong = 0;
        for (; end - p >= 8; p += 8) {
            const std::uint64_t word = LoadEightBytes(p);
            const std::uint64_t crs = EveryByteEqualTo(word, '\r');
            wrong |= EveryByteEqualTo(word, '\n') ^ (crs << 8 | carry);
            carry = crs >> 56;
        }
        if (wrong != 0)
            return false;
        pendingCr = carry != 0;
    }
    for (; p < end; ++p) {
        if (*p == '\n') {
            if (!pendingCr)
                return false;
            pendingCr = false;
        } else {
            if (pendingCr)
                return false;
            pendingCr = *p == '\r';
        }
    }
    return !pendingCr;
}

std::string WithCrLfLineBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            result += c;
            continue;
        }
        result += "\r\n";
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return result;
}

// TComponent

TComponent::~TComponent() {
    DestroyComponents();
}

void TComponent::DestroyComponents() noexcept {
    // Last made, first destroyed, so that no component outlives one it was placed in.
    while (!FComponents.empty())
        FComponents.pop_back();
}

TComponent& TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
    FComponents.push_back(std::move(component));
    return *FComponents.back();
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    for (const auto& component : FComponents)
        if (component->Name() == name)
            return component.get();
    return nullptr;
}

bool TComponent::SetProperty(std::string_view name, const TFormValue& value, TLayoutContext&) {
    // Design-time places of components that show nothing themselves.
    if (name == "Left" || name == "Top") {
        Pixels(value);
        return true;
    }
    return false;
}

void TComponent::InsertChild(TComponent&) {
    throw EReadError(SInvalidImage);
}

// TControl

bool TControl::SetProperty(std::string_view name, const TFormValue& value, TLayoutContext&) {
    if (name == "Left")
        FLeft = Pixels(value);
    else if (name == "Top")
        FTop = Pixels(value);
    else if (name == "Width")
        FWidth = Pixels(value);
    else if (name == "Height")
        FHeight = Pixels(value);
    else if (name == "TabOrder")
        FTabOrder = std::clamp(value.AsInteger(), -1, 32767);
    else if (name == "Align")
        FAlign = static_cast<TAlign>(IdentIndex(value, AlignNames));
    else
        return false;
    return true;
}

void TControl::AdoptControl(TComponent& child) {
    auto* control = dynamic_cast<TControl*>(&child);
    if (!control || control->FParent)
        throw EReadError(SInvalidImage);
    control->FParent = this;
    FControls.push_back(control);
}

TControlPeer& TControl::ParentPeer() const {
    TControlPeer* peer = FParent ? FParent->ControlPeer() : nullptr;
    if (!peer)
        throw EOutOfResources("Control has no parent window");
    return *peer;
}

// TCaptionControl

void TCaptionControl::SetCaption(const std::string& caption, TTextEncoding encoding) {
    FCaption = caption;
    FCaptionEncoding = encoding;
    if (FPeer)
        FPeer->SetCaption(FCaption, FCaptionEncoding);
}

bool TCaptionControl::SetProperty(std::string_view name, const TFormValue& value,
                                  TLayoutContext& context) {
    if (name != "Caption")
        return TControl::SetProperty(name, value, context);
    FCaption = value.AsString();
    FCaptionEncoding = teWindows1252;
    return true;
}

void TCaptionControl::CreatePeer(TWidgetSet& widgetSet) {
    FPeer = MakePeer(widgetSet);
}

bool TStaticControl::SetProperty(std::string_view name, const TFormValue& value,
                                 TLayoutContext& context) {
    if (name != "ShowAccelChar")
        return TCaptionControl::SetProperty(name, value, context);
    FShowAccelChar = value.AsBoolean();
    return true;
}

// TLabel

bool TLabel::SetProperty(std::string_view name, const TFormValue& value, TLayoutContext& context) {
    if (name == "AutoSize")
        FAutoSize = value.AsBoolean();
    else
        return TStaticControl::SetProperty(name, value, context);
    return true;
}

std::unique_ptr<TCaptionPeer> TLabel::MakePeer(TWidgetSet& widgetSet) {
    return widgetSet.CreateLabelPeer(*this, ParentPeer());
}

// TPanel

bool TPanel::SetProperty(std::string_view name, const TFormValue& value, TLayoutContext& context) {
    const auto bevel = [&value] {
        return static_cast<TBevelCut>(IdentIndex(value, BevelCutNames));
    };
    if (name == "Alignment")
        FAlignment = static_cast<TAlignment>(IdentIndex(value, AlignmentNames));
    else if (name == "BevelOuter")
        FBevelOuter = bevel();
    else if (name == "BevelInner")
        FBevelInner = bevel();
    else
        return TStaticControl::SetProperty(name, value, context);
    return true;
}

void TPanel::InsertChild(TComponent& child) {
    AdoptControl(child);
}

std::unique_ptr<TCaptionPeer> TPanel::MakePeer(TWidgetSet& widgetSet) {
    return widgetSet.CreatePanelPeer(*this, ParentPeer());
}

// TListBox

TListBoxPeer& TListBoxStrings::Peer() const {
    TListBoxPeer* peer = FOwner.Peer();
    if (!peer)
        throw EOutOfResources("Control has no parent window");
    return *peer;
}

void TListBoxStrings::Clear() {
    Peer().Clear();
}

void TListBoxStrings::Add(const std::string& text) {
    if (!Peer().Add(text))
        throw EOutOfResources("Unable to insert a line");
}

void TListBoxStrings::AddStrings(std::span<const std::string> texts) {
    if (Peer().AddAll(texts) < texts.size())
        throw EOutOfResources("Unable to insert a line");
}

int TListBoxStrings::Count() const {
    return Peer().Count();
}

std::string TListBoxStrings::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return Peer().Item(index);
}

int TListBox::ItemIndex() const {
    return FPeer ? FPeer->ItemIndex() : -1;
}

void TListBox::SetItemNote(int index, const std::string& note) {
    if (FPeer && index >= 0 && index < FPeer->Count())
        FPeer->SetItemNote(index, note);
}

void TListBox::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TListBox::EnterKey() {
    if (OnEnterKey)
        OnEnterKey(this);
}

void TListBox::SetPopupMenu(TPopupMenu* menu) {
    FPopupMenu = menu;
    if (FPeer)
        FPeer->SetPopupMenu(menu);
}

bool TListBox::SetProperty(std::string_view name, const TFormValue& value,
                           TLayoutContext& context) {
    if (name == "ItemHeight")
        FItemHeight = std::clamp(value.AsInteger(), 1, 255);
    else if (name == "Sorted")
        FSorted = value.AsBoolean();
    else if (name == "MultiSelect")
        FMultiSelect = value.AsBoolean();
    else if (name == "OnDblClick")
        OnDblClick = context.Handler(value);
    else
        return TControl::SetProperty(name, value, context);
    return true;
}

void TListBox::CreatePeer(TWidgetSet& widgetSet) {
    FPeer = widgetSet.CreateListBoxPeer(*this, ParentPeer());
}

// TRichEdit

void TRichEditStrings::LoadFromStream(TStream& stream) {
    std::string read;
    std::string_view text = RestOf(stream, read);
    std::string mended;
    if (!HasOnlyCrLfLineBreaks(text)) {
        mended = WithCrLfLineBreaks(text);
        text = mended;
    }
    // A refusal as rich text hands the same text over again as plain text.
    TRichEditPeer* peer = FOwner.Peer();
    if (peer && !FOwner.PlainText() && peer->LoadText(text, true))
        return;
    if (!peer || !peer->LoadText(text, false))
        throw EOutOfResources("Failed to Load Stream");
}

bool TRichEdit::SetProperty(std::string_view name, const TFormValue& value,
                            TLayoutContext& context) {
    if (name == "ScrollBars")
        FScrollBars = static_cast<TScrollStyle>(IdentIndex(value, ScrollStyleNames));
    else if (name == "WordWrap")
        FWordWrap = value.AsBoolean();
    else if (name == "ReadOnly")
        FReadOnly = value.AsBoolean();
    else if (name == "HideSelection")
        FHideSelection = value.AsBoolean();
    else if (name == "PlainText")
        FPlainText = value.AsBoolean();
    else if (name == "MaxLength")
        FMaxLength = std::max(value.AsInteger(), 0);
    else
        return TControl::SetProperty(name, value, context);
    return true;
}

void TRichEdit::CreatePeer(TWidgetSet& widgetSet) {
    FPeer = widgetSet.CreateRichEditPeer(*this, ParentPeer());
}

// TOpenDialog

bool TOpenDialog::Execute() {
    std::string fileName = FFileName;
    if (!Application->WidgetSet().ExecuteOpenDialog(*this, fileName))
        return false;
    FFileName = std::move(fileName);
    return true;
}

bool TOpenDialog::SetProperty(std::string_view name, const TFormValue& value,
                              TLayoutContext& context) {
    if (name == "FileName")
        FFileName = value.AsString();
    else
        return TComponent::SetProperty(name, value, context);
    return true;
}

// Menus

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

bool TMenuItem::SetProperty(std::string_view name, const TFormValue& value,
                            TLayoutContext& context) {
    if (name == "Caption")
        FCaption = value.AsString();
    else if (name == "OnClick")
        OnClick = context.Handler(value);
    else
        return false;
    return true;
}

void TMenuItem::InsertChild(TComponent& child) {
    AppendMenuItem(FItems, child);
}

void TMainMenu::InsertChild(TComponent& child) {
    AppendMenuItem(FItems, child);
}

TMenuItem& TPopupMenu::AddItem(std::string name, std::string caption, TShortCut shortCut,
                               TNotifyEvent onClick) {
    TComponent& owner = Owner() ? *Owner() : *this;
    auto& item =
        static_cast<TMenuItem&>(owner.InsertComponent(std::make_unique<TMenuItem>(&owner)));
    item.SetName(std::move(name));
    item.SetCaption(std::move(caption));
    item.SetShortCut(shortCut);
    item.OnClick = std::move(onClick);
    InsertChild(item);
    return item;
}

void TPopupMenu::InsertChild(TComponent& child) {
    AppendMenuItem(FItems, child);
}

void TMainMenu::CreatePeer(TWidgetSet& widgetSet, TFormPeer& form) {
    FPeer = widgetSet.CreateMenuPeer(*this, form);
}

// TForm

TForm::TForm(TComponent* owner) : TCaptionControl(owner) {}

TForm::~TForm() {
    // The components' peers live inside the window's, so they go first.
    DestroyComponents();
}

TFormPeer* TForm::Peer() const noexcept {
    // MakePeer gave the caption's peer, and it is a form's.
    return static_cast<TFormPeer*>(CaptionPeer());
}

std::unique_ptr<TCaptionPeer> TForm::MakePeer(TWidgetSet& widgetSet) {
    return widgetSet.CreateFormPeer(*this);
}

void TForm::Show() {
    if (TFormPeer* peer = Peer())
        peer->Show();
}

void TForm::Close() {
    if (TFormPeer* peer = Peer())
        peer->Close();
}

void TForm::FilesDropped(const std::vector<std::string>& paths) {
    if (OnFilesDropped && !paths.empty())
        OnFilesDropped(this, paths);
}

bool TForm::SetProperty(std::string_view name, const TFormValue& value, TLayoutContext& context) {
    if (name == "ClientWidth")
        FClientWidth = Pixels(value);
    else if (name == "ClientHeight")
        FClientHeight = Pixels(value);
    else if (name == "BorderStyle")
        FBorderStyle = static_cast<TFormBorderStyle>(IdentIndex(value, FormBorderStyleNames));
    else if (name == "BorderIcons")
        FBorderIcons = SetBits(value, BorderIconNames);
    else if (name == "Font.Name")
        FFont.Name = value.AsString();
    else if (name == "Font.Height")
        FFont.Height = value.AsInteger();
    else if (name == "Font.Charset")
        FFont.Charset = NumberOrConstant(value, "DEFAULT_CHARSET", DEFAULT_CHARSET);
    else if (name == "Font.Color")
        FFont.Color = NumberOrConstant(value, "clWindowText", clWindowText);
    else if (name == "Font.Style")
        FFont.Style = SetBits(value, FontStyleNames);
    else if (name == "Menu")
        FMenuName = value.AsIdent();
    else if (name == "PixelsPerInch")
        FPixelsPerInch = std::clamp(value.AsInteger(), 1, 10000);
    else if (name == "TextHeight")
        FTextHeight = std::clamp(value.AsInteger(), 1, 10000);
    else
        return TCaptionControl::SetProperty(name, value, context);
    return true;
}

void TForm::DefineHandler(std::string name, TNotifyEvent handler) {
    FHandlers.push_back({std::move(name), std::move(handler)});
}

const TNotifyEvent* TForm::FindHandler(std::string_view name) const {
    for (const auto& entry : FHandlers)
        if (entry.Name == name)
            return &entry.Handler;
    return nullptr;
}

void TForm::Loaded() {
    if (!FMenuName.empty()) {
        FMenu = dynamic_cast<TMainMenu*>(FindComponent(FMenuName));
        if (!FMenu)
            throw EReadError(SInvalidPropertyValue);
    }
    for (const auto& field : FFields)
        if (!field.Bind(FindComponent(field.Name)))
            throw EReadError(SInvalidImage);
}

void TForm::InsertChild(TComponent& child) {
    // Components that show nothing themselves belong to the form without a place in it.
    if (dynamic_cast<TControl*>(&child))
        AdoptControl(child);
    else if (dynamic_cast<TMenuItem*>(&child))
        throw EReadError(SInvalidImage);
}

void TForm::CreatePeer(TWidgetSet& widgetSet) {
    TCaptionControl::CreatePeer(widgetSet);
    // Owned components come in the layout's order, so a parent's peer is made before its
    // children's.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(Components(i));
        if (control && control->Parent() && control->Parent()->ControlPeer())
            control->CreatePeer(widgetSet);
    }
    if (FMenu)
        FMenu->CreatePeer(widgetSet, *Peer());
}

void TForm::InitFromLayout(const std::string& resourceName, std::span<const std::uint8_t> builtIn) {
    TWidgetSet& widgetSet = Application->WidgetSet();
    std::span<const std::uint8_t> layout = widgetSet.FindStoredLayout(resourceName);
    if (layout.empty())
        layout = builtIn;
    TMemoryStream stream(std::vector<std::uint8_t>(layout.begin(), layout.end()));
    ReadFormLayout(*this, stream);
    CreatePeer(widgetSet);
}

} // namespace vorlith
