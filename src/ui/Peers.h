// The backend side of the components: each component that shows something on the screen hands
// its work to a peer, and a widget set makes the peers. A backend (Qt, Win32) implements these
// interfaces and nothing else; the components and the commands above them never see it.
//
// All text crossing this boundary is 8-bit text, as the components hold it: Windows-1252, or
// where a text holds a path, the system's spelling of file names (TTextEncoding); a backend
// turns it into the characters it draws. Peers are made after a form's stored layout has
// been read, so a backend takes every setting it needs from the component it is given.
#pragma once

#include "base/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

class TForm;
class TLabel;
class TListBox;
class TMainMenu;
class TOpenDialog;
class TPanel;
class TPopupMenu;
class TRichEdit;

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crHourGlass = -11;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

class TPeer {
public:
    virtual ~TPeer() = default;
    TPeer() = default;
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;
};

// A control that may hold other controls (the form and the panel).
class TControlPeer : public TPeer {};

// A control whose caption may change while it runs: a form, a label or a panel. The text is
// drawn under the access-key convention where the component says so.
class TCaptionPeer : public TControlPeer {
public:
    virtual void SetCaption(const std::string& caption, TTextEncoding encoding) = 0;
};

class TFormPeer : public TCaptionPeer {
public:
    virtual void Show() = 0;
    // Closes the window; for the application's main form this ends the message loop.
    virtual void Close() = 0;
};

// The list control holds the items itself.
class TListBoxPeer : public TControlPeer {
public:
    virtual void Clear() = 0;
    // Appends text as the last item; false when the control refuses it.
    virtual bool Add(const std::string& text) = 0;
    // Appends the texts in their order, as one change of the control; returns how many it
    // took: all of them, or those before the first it refused.
    virtual std::size_t AddAll(std::span<const std::string> texts) {
        std::size_t added = 0;
        while (added < texts.size() && Add(texts[added]))
            ++added;
        return added;
    }
    virtual int Count() const = 0;
    // The whole text of an existing item (0 <= index < Count()).
    virtual std::string Item(int index) const = 0;
    // The selected item, or -1.
    virtual int ItemIndex() const = 0;
    // Shows an existing item (0 <= index < Count()) greyed, with note as its tooltip; an empty
    // note shows it as the others. The item stays where it is and is chosen, double-clicked and
    // read as the others are. Clear takes every note away.
    virtual void SetItemNote(int index, const std::string& note) {
        (void)index;
        (void)note;
    }
    // Shows menu on a right click from now on and makes its items' shortcuts work; null: no
    // menu. A backend without context menus ignores it.
    virtual void SetPopupMenu(TPopupMenu* menu) { (void)menu; }
};

class TRichEditPeer : public TControlPeer {
public:
    // Replaces the whole content by text, whose line breaks are all CR LF; as rich text or as
    // plain text. False when the control refuses the text in that form.
    virtual bool LoadText(std::string_view text, bool rich) = 0;
};

// The menu bar, built whole from the component tree of its items.
class TMenuPeer : public TPeer {};

// Makes the peers and provides what the application object needs of the platform. Backends
// deliver every user event to the components through TApplication::DispatchEvent, so that a
// failure in a handler reaches the error display and never the backend's own event loop.
class TWidgetSet {
public:
    virtual ~TWidgetSet() = default;
    TWidgetSet() = default;
    TWidgetSet(const TWidgetSet&) = delete;
    TWidgetSet& operator=(const TWidgetSet&) = delete;

    virtual std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form) = 0;
    virtual std::unique_ptr<TCaptionPeer> CreateLabelPeer(TLabel& label, TControlPeer& parent) = 0;
    virtual std::unique_ptr<TCaptionPeer> CreatePanelPeer(TPanel& panel, TControlPeer& parent) = 0;
    virtual std::unique_ptr<TListBoxPeer> CreateListBoxPeer(TListBox& listBox,
                                                            TControlPeer& parent) = 0;
    virtual std::unique_ptr<TRichEditPeer> CreateRichEditPeer(TRichEdit& richEdit,
                                                              TControlPeer& parent) = 0;
    virtual std::unique_ptr<TMenuPeer> CreateMenuPeer(TMainMenu& menu, TFormPeer& form) = 0;

    // Runs the open dialog modally, starting with fileName; on confirmation stores the chosen
    // path in fileName and returns true. Cancel and failure return false and leave it alone.
    virtual bool ExecuteOpenDialog(TOpenDialog& dialog, std::string& fileName) = 0;
    // The application's error box: modal, error icon, one OK button.
    virtual void ShowErrorBox(const std::string& caption, const std::string& text,
                              TTextEncoding textEncoding) = 0;
    // A modal message dialog with one OK button that is both default and cancel button.
    virtual void ShowMessageDialog(const std::string& caption, const std::string& text,
                                   TMsgDlgType type) = 0;
    // The cursor every window of the program shows while it is not crDefault.
    virtual void SetScreenCursor(TCursor cursor) = 0;
    // The path of the running program file, from which the application title comes.
    virtual std::string ProgramFileName() const = 0;
    // Shows mainForm and runs the message loop until it is closed.
    virtual void Run(TForm& mainForm) = 0;
    // A form's stored layout where the platform keeps it apart from the program's code (a
    // resource of the program's own module); empty to use the layout compiled into the program.
    virtual std::span<const std::uint8_t> FindStoredLayout(const std::string& resourceName) {
        (void)resourceName;
        return {};
    }
};

} // namespace vorlith
