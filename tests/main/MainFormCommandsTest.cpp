// The main window's commands over a backend that records what they ask of it: the order of
// their steps, the texts they write and the failures they raise.
#include "RecordingWidgetSet.h"
#include "TestFiles.h"
#include "base/Exceptions.h"
#include "main/MainForm.h"
#include "ui/Application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using test::PeWriter;
using test::SmallForm;
using test::SmallFormText;
using ::testing::ElementsAre;

// Each test gets its own backend, application and main window. Commands run either directly, where
// a failure leaves as an exception, or through Dispatch, where it ends as an entry in the log.
class MainFormCommands : public ::testing::Test {
protected:
    MainFormCommands() { App.CreateForm(Form); }

    // Runs a command as the message loop does, so that a failure ends in the error display.
    void Dispatch(const std::function<void()>& command) { App.DispatchEvent(Form, command); }
    // Hands over the entries and empties the log in one step, so each call returns only what was
    // logged since the one before.
    std::vector<std::string> TakeLog() { return std::exchange(Widgets.Log, {}); }
    // The reference is to the backend's own list, so tests can also set the selection and the
    // items through it.
    test::RecordingWidgetSet::List& List() {
        return static_cast<test::RecordingWidgetSet::List&>(*Form->NamesListBox->Peer());
    }
    std::string& Text() {
        return static_cast<test::RecordingWidgetSet::Text&>(*Form->RichEdit->Peer()).Content;
    }
    // Opens a module with three resources of type 10, of which PACKAGEINFO holds no form. The
    // window lists names before numbers, in the order PACKAGEINFO, TMAINFORM, 200, so index 1 is
    // the readable form in the tests below. The file is opened without Dispatch, and a failure
    // goes to the caller.
    std::string OpenForms() {
        const std::string path =
            test::WriteModule("commands-forms.dll",
                              PeWriter()
                                  .Add(10, "TMAINFORM", 0, SmallForm("TMainForm", "MainForm", "A"))
                                  .Add(10, "PACKAGEINFO", 0, {1, 2, 3, 4})
                                  .Add(10, 200, 0, SmallForm("TNumbered", "Numbered", "N")));
        Form->OpenResourceFile(path);
        return path;
    }
    // Selects the index in the backend and discards the log before the click. What a test takes
    // afterwards belongs to this double click alone, so earlier entries must be taken before
    // calling it.
    void DoubleClick(int index) {
        List().Selected = index;
        TakeLog();
        Dispatch([this] { Form->NamesListBox->DblClick(); });
    }

    // Members are built in this order, and the constructor's body runs after all of them: the
    // application gets a finished widget set, and the null of Form is set before CreateForm
    // replaces it.
    test::RecordingWidgetSet Widgets;
    TApplication App{Widgets};
    TMainForm* Form = nullptr;
};

TEST_F(MainFormCommands, OpenWritesThePanelAndListsTheFormsUnderTheHourglass) {
    // Drops the entries from creating the window, since the whole log is compared below.
    TakeLog();
    const std::string path = OpenForms();
    // The path appears and the old names go before anything is listed. The label is emptied and
    // then set before the first name is added, and the cursor returns to the default last of all.
    EXPECT_THAT(TakeLog(),
                ElementsAre("cursor -11", "Panel1 = '  " + path + "'", "NamesListBox clear",
                            "Label1 = ''", "Label1 = 'Forms'", "NamesListBox add PACKAGEINFO",
                            "NamesListBox add TMAINFORM", "NamesListBox add 200", "cursor 0"));
    EXPECT_EQ(Form->Label1->Caption(), "Forms");
    EXPECT_EQ(Form->Panel1->Caption(), "  " + path);

    // Opening it again goes through every step again and lists the names once.
    Form->OpenResourceFile(path);
    EXPECT_THAT(TakeLog(),
                ElementsAre("cursor -11", "Panel1 = '  " + path + "'", "NamesListBox clear",
                            "Label1 = ''", "Label1 = 'Forms'", "NamesListBox add PACKAGEINFO",
                            "NamesListBox add TMAINFORM", "NamesListBox add 200", "cursor 0"));
    // Three names and not six: the second opening clears the list before it fills it.
    EXPECT_THAT(List().Items, ElementsAre("PACKAGEINFO", "TMAINFORM", "200"));
}

// The type's text must read as the number ten: "$A" does, being ten in hexadecimal, while "10 "
// with its blank and "A" without the dollar sign do not. Type 266 is 256 + 10, so it would pass
// for ten if only its low byte were compared.
TEST_F(MainFormCommands, TheLastTypeWhoseTextReadsAsTenHoldsTheForms) {
    const std::string path =
        test::WriteModule("commands-types.dll", PeWriter()
                                                    .Add(266, "NOTFORMS", 0, {})
                                                    .Add("10 ", "BLANKAFTER", 0, {})
                                                    .Add("A", "LETTER", 0, {})
                                                    .Add("$A", "HEXNAMED", 0, {})
                                                    .Add(10, "NUMBERED", 0, {}));
    // Named types come first: "$A" qualifies, and then type 10 replaces it.
    Form->OpenResourceFile(path);
    EXPECT_THAT(List().Items, ElementsAre("NUMBERED"));
    // Without a numbered type 10 nothing replaces "$A", so its names are the ones listed.
    const std::string named = test::WriteModule(
        "commands-named.dll", PeWriter().Add("$A", "HEXNAMED", 0, {}).Add(266, "X", 0, {}));
    Form->OpenResourceFile(named);
    EXPECT_THAT(List().Items, ElementsAre("HEXNAMED"));

    // Finding no forms is no failure: the file becomes the one shown in the panel, the list is
    // emptied and the label says why.
    const std::string none = test::WriteModule(
        "commands-noforms.dll", PeWriter().Add(266, "X", 0, {}).Add("10 ", "Y", 0, {}));
    Form->OpenResourceFile(none);
    EXPECT_TRUE(List().Items.empty());
    EXPECT_EQ(Form->Label1->Caption(), "No forms found in this file");
    EXPECT_EQ(Form->Panel1->Caption(), "  " + none);
}

TEST_F(MainFormCommands, AFileThatCannotBeOpenedChangesNothing) {
    OpenForms();
    const std::vector<std::string> listed = List().Items;
    const std::uint8_t text[] = {'h', 'e', 'l', 'l', 'o', '\n'};
    const std::string textFile = test::WriteFile("commands-text.txt", text);
    const std::string missing = test::TestFilePath("commands-missing.dll");
    TakeLog();

    Dispatch([&] { Form->OpenResourceFile(textFile); });
    Dispatch([&] { Form->OpenResourceFile(missing); });
    // The two error boxes are the entire log, with no cursor, caption or list entry. Opening
    // therefore has to fail before the window is touched. Error 11 is the system's code for a bad
    // format and 2 the one for a file not found; the closing period comes from the error display.
    EXPECT_THAT(
        TakeLog(),
        ElementsAre("error box Viewer: This is not a PE file: " + textFile + "\r\nError 11.",
                    "error box Viewer: Can't load the file: " + missing + "\r\nError 2."));
    EXPECT_EQ(List().Items, listed);
    EXPECT_EQ(Form->Label1->Caption(), "Forms");

    // The module of the earlier file is still the current one.
    DoubleClick(1);
    EXPECT_EQ(Text(), SmallFormText("TMainForm", "MainForm", "A"));
}

// A file cut short before its resource directory is not one without forms: it fails to open
// as the system fails at the end of a file, and the window keeps what it showed. Cut inside
// the forms' data, it opens and lists them.
TEST_F(MainFormCommands, AFileCutShortBeforeItsResourceDirectoryFailsToOpen) {
    OpenForms();
    const std::vector<std::string> listed = List().Items;
    test::PeImage image = PeWriter()
                              .Add(10, "TMAINFORM", 0, SmallForm("TMainForm", "MainForm", "A"))
                              .Add(10, "TOTHER", 0, SmallForm("TOther", "Other", "B"))
                              .Build();
    // Truncate changes the image in place, so the second cut needs a copy of the whole one.
    const test::PeImage intact = image;
    // The file ends exactly where the root of the resource directory would begin, so none of the
    // directory can be read. Error 38 is the system's code for reaching the end of a file.
    image.Truncate(image.Root);
    const std::string cut = test::WriteFile("commands-cut.dll", image.Bytes);
    TakeLog();
    Dispatch([&] { Form->OpenResourceFile(cut); });
    EXPECT_THAT(TakeLog(),
                ElementsAre("error box Viewer: Can't load the file: " + cut + "\r\nError 38."));
    EXPECT_EQ(List().Items, listed);
    EXPECT_EQ(Form->Label1->Caption(), "Forms");

    image = intact;
    // Two bytes of the second form's data remain. Listing needs only the directory, which is
    // whole, so both names appear.
    image.Truncate(image.Resources[1].Data + 2);
    const std::string cutData = test::WriteFile("commands-cut-data.dll", image.Bytes);
    Form->OpenResourceFile(cutData);
    EXPECT_THAT(List().Items, ElementsAre("TMAINFORM", "TOTHER"));
}

// The names whose data is no form stream are marked with what it is; every name keeps its place,
// and a double click does what it did.
TEST_F(MainFormCommands, NamesThatAreNoFormsAreMarkedWithWhatTheyHold) {
    PeWriter w;
    w.Add(10, "TMAINFORM", 0, SmallForm("TMainForm", "MainForm", "A"))
        .Add(10, "PACKAGEINFO", 0, {1, 2, 3, 4})
        .Add(10, "BITMAP", 0, {'B', 'M', 0x36, 0, 0, 0})
        .Add(10, "EMPTY", 0, {})
        .Add(10, 200, 0, SmallForm("TNumbered", "Numbered", "N"));
    const std::string path = test::WriteModule("commands-marks.dll", w);
    Form->OpenResourceFile(path);
    EXPECT_THAT(List().Items, ElementsAre("BITMAP", "EMPTY", "PACKAGEINFO", "TMAINFORM", "200"));
    // The notes are kept by list index, apart from the items, whose texts stay bare names. The
    // entries at 3 and 4 are form streams and have no note at all.
    EXPECT_EQ(List().Notes, (std::map<int, std::string>{
                                {0, "a bitmap"}, {1, "no data"}, {2, "not a form stream"}}));
    // A note does not block the double click: the bitmap is still tried and gives the same message
    // as other data that is no form.
    DoubleClick(0);
    EXPECT_THAT(TakeLog(), ElementsAre("message Information: Incorrect format"));
    DoubleClick(3);
    EXPECT_EQ(Text(), SmallFormText("TMainForm", "MainForm", "A"));

    // A file without forms marks nothing; one cut inside its data marks what lies past the end.
    test::PeImage image = PeWriter()
                              .Add(10, "TFIRST", 0, SmallForm("TFirst", "First", "A"))
                              .Add(10, "TLAST", 0, SmallForm("TLast", "Last", "B"))
                              .Build();
    // The first form is complete and the second has only its first four bytes, so the note belongs
    // to index 1 alone.
    image.Truncate(image.Resources[1].Data + 4);
    Form->OpenResourceFile(test::WriteFile("commands-marks-cut.dll", image.Bytes));
    EXPECT_THAT(List().Items, ElementsAre("TFIRST", "TLAST"));
    EXPECT_EQ(List().Notes,
              (std::map<int, std::string>{
                  {1, "its data lies beyond the end of the file: the file is cut short"}}));
    Form->OpenResourceFile(
        test::WriteModule("commands-marks-none.dll", PeWriter().Add(266, "X", 0, {})));
    // The note of the file opened before must go together with its names.
    EXPECT_TRUE(List().Notes.empty());
}

TEST_F(MainFormCommands, OnlyTheTextsThatHoldAPathAreGivenAsTheSystemSpellsFileNames) {
    const std::string path = OpenForms();
    DoubleClick(1);
    const std::uint8_t text[] = {'n', 'o', ' ', 'P', 'E'};
    const std::string textFile = test::WriteFile("commands-spelling.txt", text);
    Dispatch([&] { Form->OpenResourceFile(textFile); });
    // This text reaches the error box too but holds no path, so it must not appear among the file
    // name texts below.
    Dispatch([] { throw Exception("caf\xE9"); });
    // One entry comes from the panel's caption and one from the error about the text file. The
    // resource name that the double click put in Label2 is not among them.
    EXPECT_THAT(Widgets.FileNameTexts,
                ElementsAre("  " + path, "This is not a PE file: " + textFile + "\r\nError 11."));
    EXPECT_EQ(Form->Panel1->CaptionEncoding(), teFileName);
    EXPECT_EQ(Form->Label2->CaptionEncoding(), teWindows1252);
}

TEST_F(MainFormCommands, OpenMenuItemOpensWhatTheDialogConfirms) {
    const std::string path = OpenForms();
    // An empty answer stands for a cancelled dialog, after which nothing is opened: the log has
    // the dialog and no more.
    Widgets.DialogAnswer.clear();
    TakeLog();
    Dispatch([this] { Form->OpenMenuItem->Click(); });
    EXPECT_THAT(TakeLog(), ElementsAre("open dialog"));

    Widgets.DialogAnswer = path;
    Dispatch([this] { Form->OpenMenuItem->Click(); });
    Widgets.DialogAnswer.clear();
    // This third dialog is cancelled as well. It is run to see that it starts with the file
    // confirmed before, and that cancelling leaves that name in place.
    Dispatch([this] { Form->OpenMenuItem->Click(); });
    EXPECT_EQ(Widgets.DialogStartedWith, path);
    EXPECT_EQ(Form->OpenDlg->FileName(), path);
}

TEST_F(MainFormCommands, DoubleClickShowsTheFormTextAndItsName) {
    OpenForms();
    DoubleClick(1);
    // The label is written only after the view has taken the text; a refused text relies on this
    // order to leave the label alone.
    EXPECT_THAT(TakeLog(), ElementsAre("load rich", "load plain", "Label2 = 'TMAINFORM'"));
    EXPECT_EQ(Text(), SmallFormText("TMainForm", "MainForm", "A"));
}

// The window asks for no language in particular: a form stored only in another language is
// shown, and of a neutral and an English copy the neutral one.
TEST_F(MainFormCommands, DoubleClickShowsTheCopyOfTheLanguageThePlatformPicksForNone) {
    Form->OpenResourceFile(
        test::WriteModule("commands-languages.dll",
                          PeWriter()
                              .Add(10, "BOTH", 0x409, SmallForm("TBoth", "Both", "English"))
                              .Add(10, "BOTH", 0, SmallForm("TBoth", "Both", "Neutral"))
                              .Add(10, "FRENCH", 0x40C, SmallForm("TFrench", "French", "F"))
                              .Add(10, "GERMAN", 0x407, SmallForm("TGerman", "German", "G"))));
    // The two copies of BOTH make one entry. The check ends the test when it fails, because the
    // loop below matches the texts to these positions.
    ASSERT_THAT(List().Items, ElementsAre("BOTH", "FRENCH", "GERMAN"));
    const std::string texts[] = {SmallFormText("TBoth", "Both", "Neutral"),
                                 SmallFormText("TFrench", "French", "F"),
                                 SmallFormText("TGerman", "German", "G")};
    for (int index = 0; index < 3; ++index) {
        DoubleClick(index);
        EXPECT_EQ(Text(), texts[index]) << index;
    }
}

TEST_F(MainFormCommands, WhatIsNoReadableFormShowsIncorrectFormatAndChangesNothing) {
    OpenForms();
    // Shows a readable form first, so that there is a text and a label for the failing clicks to
    // leave unchanged.
    DoubleClick(1);
    // PACKAGEINFO is no form stream; "200" names a number, looked up as a string it is not there.
    for (int index : {0, 2}) {
        DoubleClick(index);
        // The message is the only entry. No load is logged, so the data is refused before the view
        // is asked to take anything.
        EXPECT_THAT(TakeLog(), ElementsAre("message Information: Incorrect format")) << index;
        EXPECT_EQ(Text(), SmallFormText("TMainForm", "MainForm", "A"));
        EXPECT_EQ(Form->Label2->Caption(), "TMAINFORM");
    }
}

TEST_F(MainFormCommands, DoubleClickWithNothingSelectedShowsTheListsIndexError) {
    // No file is open yet and nothing is selected, so the index error has to come before any
    // resource is looked up. The message ends in a bracket and gets no period.
    DoubleClick(-1);
    EXPECT_THAT(TakeLog(), ElementsAre("error box Viewer: List index out of bounds (-1)"));
    OpenForms();
    // The three names have the indexes 0 to 2, so 3 is the first one past the end.
    DoubleClick(3);
    EXPECT_THAT(TakeLog(), ElementsAre("error box Viewer: List index out of bounds (3)"));
}

// Both ways of loading are tried and refused. Label2 was never written in this test, so it must
// still be empty.
TEST_F(MainFormCommands, ATextTheViewRefusesIsReportedAndLabel2Stays) {
    OpenForms();
    Widgets.AcceptPlain = false;
    DoubleClick(1);
    EXPECT_THAT(TakeLog(),
                ElementsAre("load rich", "load plain", "error box Viewer: Failed to Load Stream."));
    EXPECT_EQ(Form->Label2->Caption(), "");
}

TEST_F(MainFormCommands, AListThatRefusesItemsEndsTheOpenButKeepsTheModule) {
    // Has a resource of the same name as the module opened next but with a different form in it,
    // so the text shown at the end tells which module is current.
    const std::string earlier = test::WriteModule(
        "commands-earlier.dll",
        PeWriter().Add(10, "TMAINFORM", 0, SmallForm("TEarlier", "Earlier", "E")));
    Form->OpenResourceFile(earlier);
    Widgets.RefuseItems = true;
    TakeLog();
    Dispatch([this] { OpenForms(); });
    const std::vector<std::string> log = TakeLog();
    // Ends the test if the log is too short for the last two entries to be read.
    ASSERT_GE(log.size(), 2u);
    // The cursor is restored while the failure is still on its way out, so the error box never
    // appears under the hourglass.
    EXPECT_EQ(log[log.size() - 2], "cursor 0");
    EXPECT_EQ(log.back(), "error box Viewer: Unable to insert a line.");

    // The names come from the module of the file that failed to list, not the earlier one.
    Widgets.RefuseItems = false;
    // The refused list holds no names, so one is put in by hand; the double click then looks it up
    // in the current module.
    List().Items = {"TMAINFORM"};
    DoubleClick(0);
    EXPECT_EQ(Text(), SmallFormText("TMainForm", "MainForm", "A"));
}

// Of the files dropped the first opens; a drop whose first path is empty does nothing.
TEST_F(MainFormCommands, ADropOpensTheFirstPathAndAnEmptyOneNothing) {
    const std::string path = OpenForms();
    const std::string other = test::WriteModule(
        "commands-dropped.dll", PeWriter().Add(10, "TDROPPED", 0, SmallForm("TD", "D", "d")));
    TakeLog();
    // A drop without any path must be handled like one whose first path is empty, before the first
    // element is read.
    Dispatch([this] { Form->FormFilesDropped(nullptr, {}); });
    Dispatch([this] { Form->FormFilesDropped(nullptr, {""}); });
    EXPECT_THAT(TakeLog(), ElementsAre());
    EXPECT_EQ(Form->Panel1->Caption(), "  " + path);
    // The second path is the file already open. Seeing the other one in the panel shows that the
    // first was opened and the second did not follow it.
    Dispatch([&] { Form->FormFilesDropped(nullptr, {other, path}); });
    EXPECT_EQ(Form->Panel1->Caption(), "  " + other);
    EXPECT_THAT(List().Items, ElementsAre("TDROPPED"));
}

// Two exceptions are raised but only one box appears: bad_alloc gets a text of its own, and EAbort
// ends the command silently.
TEST_F(MainFormCommands, ExhaustedMemoryIsReportedInWords) {
    TakeLog();
    Dispatch([] { throw std::bad_alloc(); });
    Dispatch([] { throw EAbort("Operation aborted"); });
    EXPECT_THAT(TakeLog(), ElementsAre("error box Viewer: Out of memory."));
}

// The item's click runs through the handler bound by the layout, and closing the window is all
// that it logs.
TEST_F(MainFormCommands, ExitClosesTheWindow) {
    TakeLog();
    Dispatch([this] { Form->ExitMenuItem->Click(); });
    EXPECT_THAT(TakeLog(), ElementsAre("MainForm closed"));
}

} // namespace
} // namespace vorlith
