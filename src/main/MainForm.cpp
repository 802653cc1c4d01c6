#include "main/MainForm.h"

#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "resources/ErrorCodes.h"
#include "resources/FormsType.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"
#include "ui/Application.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <vector>

namespace vorlith {

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(TComponent* Owner) : TForm(Owner) {
    DefineHandler("OpenMenuItemClick", [this](TObject* sender) { OpenMenuItemClick(sender); });
    DefineHandler("ExitMenuItemClick", [this](TObject* sender) { ExitMenuItemClick(sender); });
    DefineHandler("NamesListBoxDblClick",
                  [this](TObject* sender) { NamesListBoxDblClick(sender); });
    DefineField("NamesListBox", NamesListBox);
    DefineField("OpenDlg", OpenDlg);
    DefineField("MainMenu", MainMenu);
    DefineField("FilesSubMenu", FilesSubMenu);
    DefineField("OpenMenuItem", OpenMenuItem);
    DefineField("N1", N1);
    DefineField("ExitMenuItem", ExitMenuItem);
    DefineField("Panel1", Panel1);
    DefineField("Label1", Label1);
    DefineField("RichEdit", RichEdit);
    DefineField("Label2", Label2);
    InitFromLayout("TMAINFORM", MainFormLayout());
    // Beside the stored layout: the keyboard's way to show a form, and files dropped on the
    // window.
    NamesListBox->OnEnterKey = [this](TObject* sender) { NamesListBoxEnterKey(sender); };
    OnFilesDropped = [this](TObject* sender, const std::vector<std::string>& paths) {
        FormFilesDropped(sender, paths);
    };
}

void TMainForm::OpenMenuItemClick(TObject*) {
    std::string fileName;
    if (OpenDlg->Execute())
        fileName = OpenDlg->FileName();
    if (!fileName.empty())
        OpenResourceFile(fileName);
}

void TMainForm::OpenResourceFile(const std::string& FileName) {
    std::uint32_t errorCode = 0;
    std::unique_ptr<ResourceModule> module = ResourceModule::Load(FileName, errorCode);
    // A file whose resource directory lies beyond its end is a PE image cut short, not one
    // without forms: it fails as the system fails to load it, at the end of the file.
    if (module && module->DirectoryCutShort(FindFormsType(*module)))
        errorCode = ErrorHandleEof, module.reset();
    if (!module) {
        throw Exception(OpenFailureMessage(errorCode, FileName, "\r\n"), teFileName);
    }
    FModule = std::move(module);
    FFileName = FileName;

    Screen->SetCursor(crHourGlass);
    TDefaultCursorGuard restoreCursor;
    Panel1->SetCaption("  " + FFileName, teFileName);
    NamesListBox->Items().Clear();
    ListForms();
    MarkNoForms();
}

namespace {

struct Marking {
    TListBox* List;
    int Index = 0;
};

// What the window's look tells of a listed name whose data is no form stream; null for one that
// is.
const char* NoteOf(const ResourceModule& module, const ResourceEntry& entry) {
    if (entry.CutShort)
        return "its data lies beyond the end of the file: the file is cut short";
    if (!entry.HasData)
        return "no data";
    constexpr std::uint32_t HeadSize = 8;
    const ResourceInfo head{entry.Info.Offset, std::min(entry.Info.Size, HeadSize)};
    std::uint8_t bytes[HeadSize];
    const bool read = head.Size > 0 && module.ReadResourcePart(head, 0, bytes, head.Size);
    return WhatIsNoForm(std::span<const std::uint8_t>(bytes, read ? head.Size : 0));
}

bool MarkEntry(const ResourceModule& module, const ResourceId&, const ResourceEntry& entry,
               void* context) {
    auto& marking = *static_cast<Marking*>(context);
    if (const char* note = NoteOf(module, entry))
        marking.List->SetItemNote(marking.Index, note);
    ++marking.Index;
    return true;
}

} // namespace

void TMainForm::MarkNoForms() {
    // The entries come in the order, and with the names, that the list was filled with.
    Marking marking{NamesListBox};
    if (Label1->Caption() != SNoFormsFound)
        FModule->EnumEntries(FFormsType, MarkEntry, &marking);
}

namespace {

// Ends the update of a list's items however the filling ends.
struct TUpdateEnd {
    TListBoxStrings& Items;
    ~TUpdateEnd() { Items.EndUpdate(); }
};

} // namespace

void TMainForm::ListForms() {
    // The caption doubles as the flag that tells whether a forms type was found.
    Label1->SetCaption("");
    FModule->EnumTypes(EnumTypesProc, this);
    if (!Label1->Caption().empty()) {
        // The names reach the list's view in one batch.
        TListBoxStrings& items = NamesListBox->Items();
        items.BeginUpdate();
        const TUpdateEnd end{items};
        FModule->EnumNames(FFormsType, EnumNamesProc, NamesListBox);
    } else {
        Label1->SetCaption(SNoFormsFound);
    }
}

bool EnumTypesProc(const ResourceModule&, const ResourceId& type, void* context) {
    auto* form = static_cast<TMainForm*>(context);
    if (IsFormsType(type)) {
        form->Label1->SetCaption("Forms");
        form->FFormsType = type;
    }
    return true;
}

bool EnumNamesProc(const ResourceModule&, const ResourceId&, const ResourceId& name,
                   void* context) {
    TListBoxStrings& items = static_cast<TListBox*>(context)->Items();
    if (name.IsNumber())
        items.Add(ResourceIdToText(name));
    else
        items.Add(name.Name()); // the text form of a name is the name itself
    return true;
}

bool TMainForm::FindForm(const std::string& name, ResourceInfo& info) const {
    return FModule && FModule->FindResource(FFormsType, name, 0, info);
}

std::span<const std::uint8_t> TMainForm::FormResource(const std::string& name) const {
    ResourceInfo info;
    if (FindForm(name, info))
        return FModule->LoadResource(info);
    return {};
}

namespace {

// Every failure to read a resource as a form, memory running out on the way included, means
// it is no form this program can show.
[[noreturn]] void IncorrectFormat() {
    MessageDlg("Incorrect format", mtInformation, mbOK, 0);
    Abort();
}

// A path in the Windows-1252 text of a message that names a form too: Windows spells file names
// in that code page; elsewhere they are UTF-8, and a character that the code page lacks, or a
// byte that is no UTF-8, becomes "?".
std::string PathText(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    if (const std::optional<std::u16string> units = Utf16FromUtf8(path))
        return Windows1252FromUtf16(*units);
    std::string text = path;
    for (char& c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return text;
#endif
}

// The same for the commands beside the stored layout's, which tell which form of which file
// did not read, and why: "Incorrect format", then "FILE: 'NAME': REASON" on a line of its own.
[[noreturn]] void IncorrectFormat(const std::string& fileName, const std::string& name,
                                  const std::exception& failure) {
    MessageDlg("Incorrect format\r\n" + PathText(fileName) + ": " + QuotedName(name) + ": " +
                   failure.what(),
               mtInformation, mbOK, 0);
    Abort();
}

} // namespace

void TMainForm::NamesListBoxDblClick(TObject*) {
    ShowSelectedForm(TFormTextOptions{});
}

void TMainForm::ShowLaterKindsMenuItemClick(TObject*) {
    ShowSelectedForm(TFormTextOptions{.LaterKinds = true});
}

void TMainForm::ShowSelectedForm(const TFormTextOptions& options) {
    const std::string name = NamesListBox->Items()[NamesListBox->ItemIndex()];
    // The bytes are read from the file straight into the memory that the input stream takes
    // over, and the module keeps none of them: the command's copy is the only one.
    ResourceInfo info;
    std::vector<std::uint8_t> data;
    if (FindForm(name, info))
        data = FModule->ReadResource(info);

    TMemoryStream output(RoomForTextOf(data.size()));
    {
        TMemoryStream input(std::move(data));
        input.SetPosition(0);
        try {
            FormStreamToText(input, output, options);
        } catch (const std::exception&) {
            IncorrectFormat();
        }
    }
    output.SetPosition(0);
    RichEdit->Lines().LoadFromStream(output);
    Label2->SetCaption(NamesListBox->Items()[NamesListBox->ItemIndex()]);
}

void TMainForm::NamesListBoxEnterKey(TObject* Sender) {
    if (NamesListBox->ItemIndex() >= 0)
        NamesListBoxDblClick(Sender);
}

void TMainForm::FormFilesDropped(TObject*, const std::vector<std::string>& Paths) {
    if (!Paths.empty() && !Paths.front().empty())
        OpenResourceFile(Paths.front());
}

TPopupMenu& TMainForm::NamesPopupMenu() {
    if (auto* menu = dynamic_cast<TPopupMenu*>(FindComponent("NamesPopupMenu")))
        return *menu;
    auto& menu = static_cast<TPopupMenu&>(InsertComponent(std::make_unique<TPopupMenu>(this)));
    menu.SetName("NamesPopupMenu");
    return menu;
}

void TMainForm::EnablePreview(TFormPreviewEvent preview) {
    FPreviewForm = std::move(preview);
    TPopupMenu& menu = NamesPopupMenu();
    menu.AddItem("ShowTextMenuItem", "Show text", 0,
                 [this](TObject* sender) { NamesListBoxDblClick(sender); });
    menu.AddItem("PreviewMenuItem", "Preview", scCtrl | 'R',
                 [this](TObject* sender) { PreviewMenuItemClick(sender); });
    menu.AddItem("ShowLaterKindsMenuItem", "Show text (later kinds)", 0,
                 [this](TObject* sender) { ShowLaterKindsMenuItemClick(sender); });
    NamesListBox->SetPopupMenu(&menu);
}

void TMainForm::PreviewMenuItemClick(TObject*) {
    const std::string name = NamesListBox->Items()[NamesListBox->ItemIndex()];
    try {
        FPreviewForm(name, FormResource(name));
    } catch (const std::exception& e) {
        IncorrectFormat(FFileName, name, e);
    }
}

void TMainForm::EnableFormWindow(TFormWindowEvent open) {
    FOpenFormWindow = std::move(open);
    TPopupMenu& menu = NamesPopupMenu();
    menu.AddItem("FormWindowMenuItem", "Open in a window", scCtrl | 0x0D,
                 [this](TObject* sender) { FormWindowMenuItemClick(sender); });
    NamesListBox->SetPopupMenu(&menu);
}

void TMainForm::FormWindowMenuItemClick(TObject*) {
    HandSelectedForm(FOpenFormWindow);
}

void TMainForm::HandSelectedForm(const TFormWindowEvent& event) {
    if (NamesListBox->ItemIndex() < 0)
        return;
    const std::string name = NamesListBox->Items()[NamesListBox->ItemIndex()];
    try {
        event(FFileName, name, FormResource(name));
    } catch (const std::exception& e) {
        IncorrectFormat(FFileName, name, e);
    }
}

void TMainForm::EnableFormCompare(TFormWindowEvent compare) {
    FCompareForm = std::move(compare);
    TPopupMenu& menu = NamesPopupMenu();
    menu.AddItem("CompareMenuItem", "Compare with...", 0,
                 [this](TObject* sender) { CompareMenuItemClick(sender); });
    NamesListBox->SetPopupMenu(&menu);
}

void TMainForm::CompareMenuItemClick(TObject*) {
    HandSelectedForm(FCompareForm);
}

void TMainForm::ExitMenuItemClick(TObject*) {
    Close();
}

} // namespace vorlith
