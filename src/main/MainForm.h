// The main window: the list of a file's forms, the text view and the File menu, with the two
// commands that open a file and show one of its forms.
#pragma once

#include "formstream/FormStreamToText.h"
#include "resources/ResourceId.h"
#include "resources/ResourceModule.h"
#include "ui/Components.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vorlith {

// Shows a form resource, given its name and its bytes, as its program drew it; raises an
// exception when the bytes are no form it can show.
using TFormPreviewEvent =
    std::function<void(const std::string& name, std::span<const std::uint8_t> stream)>;

// Opens a form resource, given its file, its name and its bytes, in a window of its own; raises
// an exception when the bytes are no form it can show.
using TFormWindowEvent = std::function<void(const std::string& fileName, const std::string& name,
                                            std::span<const std::uint8_t> stream)>;

class TMainForm : public TForm {
public:
    TListBox* NamesListBox = nullptr;
    TOpenDialog* OpenDlg = nullptr;
    TMainMenu* MainMenu = nullptr;
    TMenuItem* FilesSubMenu = nullptr;
    TMenuItem* OpenMenuItem = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* ExitMenuItem = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TRichEdit* RichEdit = nullptr;
    TLabel* Label2 = nullptr;

    void OpenMenuItemClick(TObject* Sender);
    void ExitMenuItemClick(TObject* Sender);
    void NamesListBoxDblClick(TObject* Sender);
    // Enter in the names list shows the selected form as a double click does; with nothing
    // selected it does nothing.
    void NamesListBoxEnterKey(TObject* Sender);
    // A file dropped on the window opens as File > Open opens it; of several, the first.
    void FormFilesDropped(TObject* Sender, const std::vector<std::string>& Paths);
    // Previews the selected form; a resource that is no form gives "Incorrect format".
    void PreviewMenuItemClick(TObject* Sender);
    // Shows the selected form's text as a double click does, with the value kinds of later
    // class-library versions read.
    void ShowLaterKindsMenuItemClick(TObject* Sender);
    // Opens the selected form in a window of its own; a resource that is no form gives
    // "Incorrect format". With nothing selected it does nothing.
    void FormWindowMenuItemClick(TObject* Sender);
    void CompareMenuItemClick(TObject* Sender);
    // Hands the selected form to event; a form that does not read gives "Incorrect format".
    void HandSelectedForm(const TFormWindowEvent& event);

private:
    std::unique_ptr<ResourceModule> FModule;
    ResourceId FFormsType;
    std::string FFileName;
    TFormPreviewEvent FPreviewForm;
    TFormWindowEvent FOpenFormWindow;
    TFormWindowEvent FCompareForm;

    // Where the form resource name lies in the open module; false when there is none.
    bool FindForm(const std::string& name, ResourceInfo& info) const;
    // The bytes of the form resource name in the open module; empty when there is none.
    std::span<const std::uint8_t> FormResource(const std::string& name) const;
    // The selected form's text in the text view and its name in the label above it, converted
    // with options; "Incorrect format" where it does not convert.
    void ShowSelectedForm(const TFormTextOptions& options);
    // The names list's context menu, made the first time it is asked for.
    TPopupMenu& NamesPopupMenu();

    friend bool EnumTypesProc(const ResourceModule& module, const ResourceId& type, void* context);

public:
    // Builds the window from its stored layout, "TMAINFORM".
    explicit TMainForm(TComponent* Owner);

    // Opens FileName as the current module and lists its forms; raises Exception with the
    // reason, the path and the failure code when it cannot be opened.
    void OpenResourceFile(const std::string& FileName);
    // Finds the current module's forms type and fills NamesListBox with its names.
    void ListForms();
    // Greys the names of NamesListBox whose data is no form stream, with a tooltip saying what
    // it is ("a bitmap", "not a form stream"); the list keeps its names, their order and what a
    // double click does.
    void MarkNoForms();
    // Where a preview can be drawn: gives the names list a context menu with "Show text" (as a
    // double click), "Preview" (also Ctrl+R; F3 is
    // "find next" wherever a window finds text), which hands the selected form to preview, and
    // "Show text (later kinds)".
    void EnablePreview(TFormPreviewEvent preview);
    // Where a form can have a window of its own: gives the names list's context menu "Open in
    // a window" (also Ctrl+Enter), which hands the selected form to open.
    void EnableFormWindow(TFormWindowEvent open);
    // Where forms can be compared: gives the names list's context menu "Compare with...", which
    // hands the selected form to compare.
    void EnableFormCompare(TFormWindowEvent compare);
};

// The enumeration callbacks of ListForms: the context is the main window for the types and
// NamesListBox for the names.
bool EnumTypesProc(const ResourceModule& module, const ResourceId& type, void* context);
bool EnumNamesProc(const ResourceModule& module, const ResourceId& type, const ResourceId& name,
                   void* context);

// The main window's stored layout as compiled into the program: a form stream.
std::span<const std::uint8_t> MainFormLayout();

extern TMainForm* MainForm;

} // namespace vorlith
