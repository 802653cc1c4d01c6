// A backend that shows nothing and writes down every call the components make of it, in order,
// so that a test can check what a command did and in which order.
#pragma once

#include "ui/Components.h"
#include "ui/Peers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorlith::test {

// Every peer it hands out keeps a reference to this object and writes to the same Log, which puts
// the calls of different components into one order. It must therefore outlive the peers. A test
// sets the answers and switches below before it runs a command, and compares Log afterwards.
class RecordingWidgetSet final : public TWidgetSet {
public:
    std::vector<std::string> Log;
    // What the next open dialog returns: a name, or cancel when empty.
    std::string DialogAnswer;
    // The name the dialog was handed, noted before DialogAnswer replaces it and also when the
    // dialog is cancelled.
    std::string DialogStartedWith;
    // Whether the text view takes text as rich text and as plain text.
    bool AcceptRich = false;
    bool AcceptPlain = true;
    // Makes the list refuse new items. A refused item is neither stored nor logged.
    bool RefuseItems = false;
    std::string ProgramFile = "/opt/tools/VIEWER.EXE";
    // The captions and error box texts given as the system's spelling of a path.
    std::vector<std::string> FileNameTexts;

    struct List final : TListBoxPeer {
        RecordingWidgetSet& Owner;
        std::string Name;
        std::vector<std::string> Items;
        std::map<int, std::string> Notes;
        // A test sets this to choose an item; -1 means none, and Clear goes back to it.
        int Selected = -1;
        List(RecordingWidgetSet& owner, std::string name) : Owner(owner), Name(std::move(name)) {}
        void Clear() override {
            Owner.Log.push_back(Name + " clear");
            Items.clear();
            Notes.clear();
            Selected = -1;
        }
        // Notes are kept by index and leave no entry in Log, so a test has to look at Notes
        // itself.
        void SetItemNote(int index, const std::string& note) override { Notes[index] = note; }
        bool Add(const std::string& text) override {
            if (Owner.RefuseItems)
                return false;
            Owner.Log.push_back(Name + " add " + text);
            Items.push_back(text);
            return true;
        }
        int Count() const override { return static_cast<int>(Items.size()); }
        // at() throws on an index outside the list, -1 included, so a wrong index cannot pass
        // unnoticed.
        std::string Item(int index) const override { return Items.at(index); }
        int ItemIndex() const override { return Selected; }
    };

    struct Text final : TRichEditPeer {
        RecordingWidgetSet& Owner;
        std::string Content;
        explicit Text(RecordingWidgetSet& owner) : Owner(owner) {}
        bool LoadText(std::string_view text, bool rich) override {
            // Logged before the answer is given, so refused attempts show too. With the default
            // switches, a caller that tries rich text and then plain leaves "load rich" and "load
            // plain", and only the second changes Content.
            Owner.Log.push_back(rich ? "load rich" : "load plain");
            if (!(rich ? Owner.AcceptRich : Owner.AcceptPlain))
                return false;
            Content = text;
            return true;
        }
    };

    // One class serves the form, the labels and the panels, since a form's peer can also stand in
    // as a caption's. Name tells them apart in Log.
    struct Caption final : TFormPeer {
        RecordingWidgetSet& Owner;
        std::string Name;
        Caption(RecordingWidgetSet& owner, std::string name)
            : Owner(owner), Name(std::move(name)) {}
        void SetCaption(const std::string& caption, TTextEncoding encoding) override {
            Owner.Log.push_back(Name + " = '" + caption + "'");
            if (encoding == teFileName)
                Owner.FileNameTexts.push_back(caption);
        }
        void Show() override { Owner.Log.push_back(Name + " shown"); }
        void Close() override { Owner.Log.push_back(Name + " closed"); }
    };

    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form) override {
        return std::make_unique<Caption>(*this, form.Name());
    }
    std::unique_ptr<TCaptionPeer> CreateLabelPeer(TLabel& label, TControlPeer&) override {
        return std::make_unique<Caption>(*this, label.Name());
    }
    std::unique_ptr<TCaptionPeer> CreatePanelPeer(TPanel& panel, TControlPeer&) override {
        return std::make_unique<Caption>(*this, panel.Name());
    }
    std::unique_ptr<TListBoxPeer> CreateListBoxPeer(TListBox& listBox, TControlPeer&) override {
        return std::make_unique<List>(*this, listBox.Name());
    }
    std::unique_ptr<TRichEditPeer> CreateRichEditPeer(TRichEdit&, TControlPeer&) override {
        return std::make_unique<Text>(*this);
    }
    std::unique_ptr<TMenuPeer> CreateMenuPeer(TMainMenu&, TFormPeer&) override {
        // The menu gets the plain base peer, so nothing about it is logged.
        return std::make_unique<TMenuPeer>();
    }

    bool ExecuteOpenDialog(TOpenDialog&, std::string& fileName) override {
        DialogStartedWith = fileName;
        Log.push_back("open dialog");
        // On cancel fileName is left untouched, as the caller still holds the name it passed in.
        if (DialogAnswer.empty())
            return false;
        fileName = DialogAnswer;
        return true;
    }
    void ShowErrorBox(const std::string& caption, const std::string& text,
                      TTextEncoding encoding) override {
        Log.push_back("error box " + caption + ": " + text);
        if (encoding == teFileName)
            FileNameTexts.push_back(text);
    }
    void ShowMessageDialog(const std::string& caption, const std::string& text,
                           TMsgDlgType) override {
        Log.push_back("message " + caption + ": " + text);
    }
    void SetScreenCursor(TCursor cursor) override {
        Log.push_back("cursor " + std::to_string(cursor));
    }
    std::string ProgramFileName() const override { return ProgramFile; }
    // Shows the form and returns at once, without an event loop, so a test can go on after the
    // application has run.
    void Run(TForm& mainForm) override { mainForm.Show(); }
};

} // namespace vorlith::test
