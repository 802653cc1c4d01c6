// The window of one form on Qt's offscreen platform: opened from the main window's names list and
// from the command line, its three panes following each other on the sample's settings form,
// finding, going to a line, saving and closing, each driven as a user drives it.
#include "formwindow/FormWindow.h"

#include "main/MainForm.h"
#include "main/TestFiles.h"
#include "preview/Preview.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"
#include "support/SaveDialog.h"
#include "text/WrappedLines.h"
#include "ui/Application.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/FormWindowCommand.h"
#include "writers/FormShapes.h"
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>
#include <vector>

namespace vorlith {
namespace {

// Runs the dump program and gives back its standard output, which serves as the expected text in
// the tests below. The exit code isn't looked at: a program that fails to start or prints nothing
// gives an empty array, and the comparison with the window's text then fails.
QByteArray Output(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(VORLITH_DUMP), arguments);
    process.waitForFinished(20000);
    return process.readAllStandardOutput();
}

// A file that can't be opened reads as empty, so a save that wrote nothing shows up as a mismatch
// with the expected bytes.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of a form resource of a file, as the window's opener reads them.
std::vector<std::uint8_t> FormBytes(const std::string& path, const std::string& name) {
    // Load requires somewhere to put an error; the value is not looked at here.
    std::uint32_t error = 0;
    const std::unique_ptr<ResourceModule> module = ResourceModule::Load(path, error);
    ResourceInfo info;
    if (const std::optional<ResourceId> type = FindFormsType(*module);
        type && module->FindResource(*type, name, 0, info)) {
        // The span does not own its bytes and module is released on return, so they are copied
        // into the vector first.
        const std::span<const std::uint8_t> bytes = module->LoadResource(info);
        return {bytes.begin(), bytes.end()};
    }
    // Reached when the file has no forms type or no resource of that name under it.
    return {};
}

// The main window as the program makes it, with "Open in a window", a file open in it and the
// window active.
struct MainWindow {
    // Application is built from Widgets, so Widgets must stay declared first: members are
    // constructed in this order and destroyed in the reverse one.
    TQtWidgetSet Widgets;
    TApplication Application{Widgets};
    TMainForm* Form = nullptr;
    QWidget* Window = nullptr;
    QListView* List = nullptr;

    // The steps build on each other: CreateForm sets Form, EnableFormWindows adds the window
    // commands to it, and only then is it shown and given a file. Window and List are plain
    // pointers into the form's widgets, so they must not be used once this object is gone.
    explicit MainWindow(const std::string& path) {
        Application.CreateForm(Form);
        EnableFormWindows(*Form);
        Form->Show();
        Form->OpenResourceFile(path);
        Window = QtWindowOf(*Form);
        Window->activateWindow();
        List = Window->findChild<QListView*>("NamesListBox");
    }
};

// Qt Test runs each private slot as a test of its own, with cleanup after each. The helpers above
// the slots all look through Window, so a test has to set it, by Open or by hand, before it uses
// them.
class FormWindowTest : public QObject {
    Q_OBJECT

private:
    // A QPointer turns null by itself when the window is destroyed, which lets a test see that
    // closing really deleted it and lets cleanup run after a test that has already deleted it.
    QPointer<TFormWindow> Window;
    // One folder serves all the tests and lasts as long as the test object, so the tests keep to
    // different file names in it.
    QTemporaryDir Folder;

    QPlainTextEdit* Text() const { return Window->findChild<QPlainTextEdit*>("FormText"); }
    QTreeView* Outline() const { return Window->findChild<QTreeView*>("FormOutline"); }
    QLabel* Count() const { return Window->findChild<QLabel*>("FindCount"); }
    // Counted from 0, in lines of the form's text. The index does the conversion because a long
    // line takes up several rows of the document, so the row of the cursor would not do.
    std::size_t CursorLine() const {
        return Window->Index()->LineOfCharacter(
            static_cast<std::size_t>(Text()->textCursor().position()));
    }
    // The object whose object line is label, at any depth.
    int ObjectNamed(const QString& label) const {
        // Labels are stored as a start and a size within the window's text, so each is cut out and
        // compared whole, for example "OKButton: TBitBtn". The first match wins.
        const auto& objects = Window->Index()->Objects();
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (QString::fromLatin1(Window->Text().data() + objects[i].LabelStart,
                                    qsizetype(objects[i].LabelSize)) == label)
                return static_cast<int>(i);
        // Index 0 is the root form, so tests that look for a component check for a result above 0,
        // which rules out both the root and this -1.
        return -1;
    }
    // The object must be one that ObjectNamed found: -1 cast to an unsigned size would be far
    // outside the list.
    std::size_t HeaderLine(int object) const {
        return Window->Index()->Objects()[static_cast<std::size_t>(object)].HeaderLine;
    }
    // The component drawn for an object, in the preview's coordinates.
    QRect ComponentRect(int object) const {
        // ComponentOf gives null for an object that is not drawn, such as a hidden one, and the
        // rectangle is then empty. Mapping to the preview makes the place of a nested component
        // comparable with the outlines, which use the same coordinates.
        QWidget* component = Window->Preview()->ComponentOf(object);
        return component
                   ? QRect(component->mapTo(Window->Preview(), QPoint(0, 0)), component->size())
                   : QRect();
    }

    // Waits in two steps: the window must be active before simulated keys and focus checks mean
    // anything, and Ready is polled because the window goes on with its work after it has opened.
    void Open(const std::string& path, const std::string& name) {
        Window = &OpenFormWindow(path, name, FormBytes(path, name), nullptr);
        Window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window));
        QTRY_VERIFY(Window->Ready());
    }
    void OpenSettings() { Open(VORLITH_SAMPLE_DLL, "TSETTINGSFORM"); }

private slots:
    // Runs after failed tests too. Deleting a null pointer does nothing, so it makes no difference
    // if the test already closed its window, and the cast gives null for top-level widgets of
    // other kinds. The loop catches form windows that Window does not point to.
    void cleanup() {
        delete Window.data();
        for (QWidget* top : QApplication::topLevelWidgets())
            delete qobject_cast<TFormWindow*>(top);
    }

    void opensFromTheNamesListByMenuAndShortcut() {
        MainWindow browser(VORLITH_SAMPLE_DLL);
        QVERIFY(QTest::qWaitForWindowActive(browser.Window));
        TMainForm* form = browser.Form;
        QWidget* main = browser.Window;
        QListView* list = browser.List;
        // The titles are sorted so that the comparisons don't depend on the order in which the
        // windows were opened: TSETTINGSFORM comes first below, yet TABOUTBOX leads the list.
        const auto windows = [main] {
            QStringList titles;
            for (TFormWindow* window : main->findChildren<TFormWindow*>())
                titles << window->windowTitle();
            titles.sort();
            return titles;
        };
        // Ctrl+Enter with nothing selected opens nothing; with TSETTINGSFORM selected, its
        // window.
        QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(windows(), QStringList());
        // Row 2 of the names list is TSETTINGSFORM and row 0, used further down, is TABOUTBOX.
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(windows(), QStringList{"TSETTINGSFORM - sample-forms.dll - Vorlith"});

        // The context menu's item, beside the preview's, for another form; the same form again
        // brings its window to the front rather than a second one.
        auto* menu = main->findChild<QMenu*>("NamesPopupMenu");
        QVERIFY(menu);
        auto* item = menu->findChild<QAction*>("FormWindowMenuItem");
        QCOMPARE(item->text(), QString("Open in a window"));
        list->setCurrentIndex(list->model()->index(0, 0));
        // Triggered twice for one selection: the second time must find the window already there,
        // so two titles are expected afterwards and not three.
        item->trigger();
        item->trigger();
        QCOMPARE(windows(), (QStringList{"TABOUTBOX - sample-forms.dll - Vorlith",
                                         "TSETTINGSFORM - sample-forms.dll - Vorlith"}));
        // Both windows finish their work before the main window changes file, so the check after
        // it is about their contents and not about timing.
        for (TFormWindow* window : main->findChildren<TFormWindow*>())
            QTRY_VERIFY(window->Ready());

        // Each keeps its own copy: another file opened in the main window changes none.
        form->OpenResourceFile(VORLITH_MAINFORM_DLL);
        QCOMPARE(windows().size(), 2);
        for (TFormWindow* window : main->findChildren<TFormWindow*>())
            QVERIFY(window->Text().starts_with("object "));
    }

    void aResourceThatIsNoFormGivesIncorrectFormat() {
        MainWindow browser(VORLITH_MAINFORM_DLL);
        QVERIFY(QTest::qWaitForWindowActive(browser.Window));
        QListView* list = browser.List;
        list->setCurrentIndex(list->model()->index(0, 0)); // PACKAGEINFO
        QString told;
        // The message box is modal, so the key press below does not return until the box is
        // closed. The timer is set beforehand and fires inside the box's own event loop, where it
        // reads the text and accepts. If no box is up, told stays empty and the comparison fails.
        QTimer::singleShot(50, [&told] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text();
                box->accept();
            }
        });
        QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(told, QString("Incorrect format\n%1: 'PACKAGEINFO': Invalid stream format")
                           .arg(VORLITH_MAINFORM_DLL));
        QVERIFY(browser.Window->findChildren<TFormWindow*>().isEmpty());
    }

    void opensAloneFromTheCommandLine() {
        QProcess program;
        // The whole environment of the test is kept and one variable added, since a process given
        // only that variable would lose its search paths and other settings.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(VORLITH_PROGRAM, {"--form", VORLITH_SAMPLE_DLL, "TSETTINGSFORM"});
        QVERIFY(program.waitForStarted());
        // It shows the window and waits for it to be closed.
        QVERIFY(!program.waitForFinished(1500));
        // The process must have ended before the same QProcess can start another program, hence
        // the wait after the kill.
        program.kill();
        program.waitForFinished();

        // A name that the file does not hold, and a resource that is no form.
        program.start(VORLITH_PROGRAM, {"--form", VORLITH_SAMPLE_DLL, "NOSUCHFORM"});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        // Only the end of the message is compared, so what the program prints before the colon is
        // left open.
        QVERIFY(
            program.readAllStandardError().endsWith(": no type-10 resource named 'NOSUCHFORM'\n"));
        program.start(VORLITH_PROGRAM, {"--form", VORLITH_MAINFORM_DLL, "PACKAGEINFO"});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().endsWith(
            ": 'PACKAGEINFO': Incorrect format (Invalid stream format)\n"));
    }

    void theWindowHoldsTextOutlineAndPreview() {
        OpenSettings();
        QCOMPARE(Window->windowTitle(), QString("TSETTINGSFORM - sample-forms.dll - Vorlith"));
        QVERIFY(Window->maximumSize().width() > Window->width()); // the user sizes it
        QVERIFY(Text()->isReadOnly());
        QCOMPARE(Window->focusWidget(), Text());
        // The window's text keeps the CR LF line ends of the dump, so the two are compared byte
        // for byte. The document in the text pane has single line feeds and is only counted below.
        QCOMPARE(QByteArray(Window->Text().data(), qsizetype(Window->Text().size())),
                 Output({"--later-kinds", VORLITH_SAMPLE_DLL, "TSETTINGSFORM"}));
        QCOMPARE(Text()->document()->toPlainText().count('\n'), 753);
        // The outline nests as the form does: one root row, its first child the toolbar, and the
        // toolbar's first child a button.
        const QModelIndex root = Outline()->model()->index(0, 0);
        QCOMPARE(root.data().toString(), QString("SettingsForm: TSettingsForm"));
        QCOMPARE(Outline()->model()->index(0, 0, root).data().toString(),
                 QString("ToolBar1: TToolBar"));
        QCOMPARE(Outline()
                     ->model()
                     ->index(0, 0, Outline()->model()->index(0, 0, root))
                     .data()
                     .toString(),
                 QString("NewButton: TToolButton"));
        QVERIFY(Window->Preview());
        QCOMPARE(Window->Preview()->Form().objectName(), QString("SettingsForm"));
    }

    void anOutlineRowShowsItsLineAndItsComponent() {
        OpenSettings();
        const int list = ObjectNamed("RecentList: TListBox");
        QVERIFY(list > 0);
        // The row as the user clicks it: the first of SidePanel, the root's third object.
        const QAbstractItemModel* model = Outline()->model();
        // Read from the inside out: the root, then its row 2, then that row's first child.
        const QModelIndex target = model->index(0, 0, model->index(2, 0, model->index(0, 0)));
        QCOMPARE(target.data().toString(), QString("RecentList: TListBox"));
        // visualRect gives a place that can be clicked only for a row that is laid out and in
        // view; scrollTo opens the parents of the row and brings it there.
        Outline()->scrollTo(target);
        QTest::mouseClick(Outline()->viewport(), Qt::LeftButton, {},
                          Outline()->visualRect(target).center());
        QCOMPARE(Window->SelectedObject(), list);
        QCOMPARE(CursorLine(), HeaderLine(list));
        // Two levels below the root means four spaces of indent; with the 23 characters of "object
        // RecentList: TLis" that makes the 27 taken here. This confirms that the cursor's line is
        // the object line in the text itself and not just equal to the index's own number.
        QCOMPARE(std::string(Window->Text().substr(Window->Index()->LineStart(CursorLine()), 27)),
                 std::string("    object RecentList: TLis"));
        QCOMPARE(Window->Preview()->ComponentOf(list)->objectName(), QString("RecentList"));
        QCOMPARE(Window->OutlinedComponent(), ComponentRect(list));
    }

    void aComponentChosenOnAPageNotShownShowsThatPage() {
        OpenSettings();
        const int label = ObjectNamed("ListsLabel: TLabel");
        const int ok = ObjectNamed("OKButton: TBitBtn");
        QVERIFY(label > 0 && ok > 0);
        // isVisibleTo asks whether the component would show if the preview did, so a component on
        // a page that is turned away counts as not shown although it exists.
        const auto shown = [this](int object) {
            QWidget* component = Window->Preview()->ComponentOf(object);
            return component && component->isVisibleTo(Window->Preview());
        };
        QVERIFY(!shown(label)); // the layout shows the General page
        Window->SelectObject(label);
        QVERIFY(shown(label));
        QVERIFY(!shown(ok));
        // ComponentRect is empty for a missing component, so the comparison on the next line would
        // also hold for two empty rectangles; this check rules that out.
        QVERIFY(!Window->OutlinedComponent().isEmpty());
        QCOMPARE(Window->OutlinedComponent(), ComponentRect(label));
        // A component of the other page shows that page again; one on the page shown keeps it.
        Window->SelectObject(ok);
        QVERIFY(shown(ok));
        QVERIFY(!shown(label));
        QCOMPARE(Window->OutlinedComponent(), ComponentRect(ok));
        // The addresses are compared, so replacing the preview by a new one that looks the same
        // would fail here.
        const QWidget* preview = Window->Preview();
        Window->SelectObject(ObjectNamed("CancelButton: TButton"));
        QCOMPARE(Window->Preview(), preview);
    }

    void thePropertyTableListsTheChosenObjectsOwnProperties() {
        OpenSettings();
        auto* table = Window->findChild<QTableWidget*>("PropertyTable");
        QVERIFY(table);
        // Each row becomes one "name = value" string, so a single list comparison checks names,
        // values, their order and that there are no further rows.
        const auto rows = [table] {
            QStringList shown;
            for (int row = 0; row < table->rowCount(); ++row)
                shown << table->item(row, 0)->text() + " = " + table->item(row, 1)->text();
            return shown;
        };
        Window->SelectObject(ObjectNamed("CancelButton: TButton"));
        QCOMPARE(rows(), (QStringList{"Left = 206", "Top = 142", "Width = 75", "Height = 25",
                                      "Cancel = True", "Caption = 'Cancel'", "ModalResult = 2"}));
        // A list of strings folded into its row.
        Window->SelectObject(ObjectNamed("RecentList: TListBox"));
        // The strings themselves are not in the row; the dots between the brackets stand for them.
        // Exactly one row may match.
        QVERIFY(rows().filter(QRegularExpression("^Items.Strings = \\( \\.\\.\\. \\)$")).size() ==
                1);
    }

    void showHiddenComponentsDrawsThemOutlinedDashed() {
        // Every object in the stream is closed by two EndList calls, the first for its properties
        // and the second for its children. The three objects here therefore take six, and the last
        // one ends the children of Form1.
        test::FormStreamWriter w;
        w.Signature().Object("TForm1", "Form1").Property("ClientWidth").Int(300);
        w.Property("ClientHeight").Int(200).EndList();
        w.Object("TButton", "Shown").Property("Left").Int(8).Property("Top").Int(8).EndList();
        w.EndList();
        w.Object("TButton", "Secret").Property("Left").Int(8).Property("Top").Int(40);
        // Secret differs from Shown in its place and in Visible being false, which is what keeps
        // it out of the preview until the action is on.
        w.Property("Visible").Bool(false).EndList().EndList();
        w.EndList();
        const std::string path = Folder.filePath("hidden.dll").toStdString();
        test::PeWriter().Add(10, "TFORM1", 0, w.Bytes()).Build().SaveTo(path);
        Open(path, "TFORM1");
        const int secret = ObjectNamed("Secret: TButton");
        QVERIFY(secret > 0);
        // The action starts switched off: a hidden component is not created at all, so there is
        // neither a component nor an outline.
        QVERIFY(!Window->Preview()->ComponentOf(secret));
        QVERIFY(Window->HiddenOutlines().empty());
        auto* show = Window->findChild<QAction*>("ShowHiddenAction");
        QVERIFY(show && show->isCheckable());
        show->trigger();
        QVERIFY(Window->Preview()->ComponentOf(secret));
        QCOMPARE(Window->HiddenOutlines(), std::vector<QRect>{ComponentRect(secret)});
        // Without this, one empty rectangle on each side would satisfy the comparison above.
        QVERIFY(!ComponentRect(secret).isEmpty());
        show->trigger();
        QVERIFY(!Window->Preview()->ComponentOf(secret));
        QVERIFY(Window->HiddenOutlines().empty());
    }

    void theTextCursorChoosesTheObjectItIsIn() {
        OpenSettings();
        const int ok = ObjectNamed("OKButton: TBitBtn");
        QVERIFY(ok > 0);
        // A property line of OKButton, reached with the keyboard.
        QTextCursor cursor = Text()->textCursor();
        cursor.setPosition(0);
        Text()->setTextCursor(cursor);
        for (std::size_t line = 0; line < HeaderLine(ok) + 3; ++line)
            QTest::keyClick(Text(), Qt::Key_Down);
        QCOMPARE(CursorLine(), HeaderLine(ok) + 3);
        QCOMPARE(Window->SelectedObject(), ok);
        QCOMPARE(Outline()->currentIndex().data().toString(), QString("OKButton: TBitBtn"));
        QCOMPARE(Window->OutlinedComponent(), ComponentRect(ok));
        // The line after its end line belongs to its parent again.
        const std::size_t end = Window->Index()->Objects()[std::size_t(ok)].EndLine;
        cursor.setPosition(static_cast<int>(Window->Index()->LineStart(end + 1) - (end + 1)));
        Text()->setTextCursor(cursor);
        // In this form the line after OKButton's end already lies in CancelButton, so that is the
        // object the outline has to show.
        QCOMPARE(Outline()->currentIndex().data().toString(), QString("CancelButton: TButton"));
    }

    void aClickOnTheComponentChoosesIt() {
        OpenSettings();
        const int cancel = ObjectNamed("CancelButton: TButton");
        const QRect place = ComponentRect(cancel);
        QVERIFY(!place.isEmpty());
        // The glass is the widget that gets the mouse over the preview. Its coordinates need not
        // be those of the preview, so the point goes through global coordinates.
        auto* glass = Window->findChild<QWidget*>("PreviewGlass");
        QTest::mouseClick(glass, Qt::LeftButton, {},
                          glass->mapFromGlobal(Window->Preview()->mapToGlobal(place.center())));
        QCOMPARE(Window->SelectedObject(), cancel);
        QCOMPARE(Outline()->currentIndex().data().toString(), QString("CancelButton: TButton"));
        QCOMPARE(CursorLine(), HeaderLine(cancel));
        QCOMPARE(Window->OutlinedComponent(), place);
        // The button took no click: a click on the preview chooses, it does not press.
        QVERIFY(!Window->Preview()->ComponentOf(cancel)->hasFocus());
        // The form's own frame chooses the form.
        QTest::mouseClick(glass, Qt::LeftButton, {},
                          glass->mapFromGlobal(Window->Preview()->mapToGlobal(QPoint(2, 2))));
        QCOMPARE(Window->SelectedObject(), 0);
        QCOMPARE(CursorLine(), std::size_t(0));
    }

    void findCountsAndStepsThroughMatches() {
        OpenSettings();
        const QString text =
            QString::fromLatin1(Window->Text().data(), qsizetype(Window->Text().size()));
        // The expected counts come from the text itself, so they hold if the sample changes. The
        // checks below make sure the sample can tell the cases apart: some matches differ in case,
        // there are enough to step through, and "iteM" does not occur.
        const auto all = static_cast<int>(text.count("item", Qt::CaseInsensitive));
        const auto exact = static_cast<int>(text.count("item", Qt::CaseSensitive));
        QVERIFY(all > exact && exact > 2);
        QVERIFY(text.count("iteM", Qt::CaseSensitive) == 0);
        QTest::keyClick(Text(), Qt::Key_F, Qt::ControlModifier);
        auto* edit = Window->findChild<QLineEdit*>("FindEdit");
        QCOMPARE(Window->focusWidget(), edit);
        QTest::keyClicks(edit, "item");
        QCOMPARE(Count()->text(), QString("1 of %1").arg(all));
        QCOMPARE(Text()->textCursor().selectedText().toLower(), QString("item"));
        const int first = Text()->textCursor().selectionStart();
        QTest::keyClick(edit, Qt::Key_F3);
        QCOMPARE(Count()->text(), QString("2 of %1").arg(all));
        QVERIFY(Text()->textCursor().selectionStart() > first);
        // The first press goes back from match 2 to match 1, the second from match 1 round to the
        // last.
        QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(Count()->text(), QString("%1 of %1").arg(all)); // round from the first
        Window->findChild<QCheckBox*>("MatchCase")->setChecked(true);
        // The search was at the last match, yet the change of case starts the count at 1 again,
        // now over the exact matches only.
        QCOMPARE(Count()->text(), QString("1 of %1").arg(exact));
        QCOMPARE(Text()->textCursor().selectedText(), QString("item"));
        // Turns "item" into "iteM", which matches nothing while the case counts.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, "M");
        QCOMPARE(Count()->text(), QString("No matches"));
        // Escape leaves the find bar before it closes the window.
        QTest::keyClick(edit, Qt::Key_Escape);
        // Window would be null here if Escape had closed and deleted the window.
        QVERIFY(Window && Window->isVisible());
        QCOMPARE(Window->focusWidget(), Text());
    }

    void goToLineMovesTheCursorThere() {
        OpenSettings();
        QTest::keyClick(Text(), Qt::Key_G, Qt::ControlModifier);
        auto* edit = Window->findChild<QLineEdit*>("LineEdit");
        QCOMPARE(Window->focusWidget(), edit);
        QTest::keyClicks(edit, "584");
        QTest::keyClick(edit, Qt::Key_Return);
        // The user counts lines from 1 and CursorLine from 0, so 584 becomes 583.
        QCOMPARE(CursorLine(), std::size_t(583));
        QCOMPARE(Window->focusWidget(), Text());
        QCOMPARE(Outline()->currentIndex().data().toString(), QString("Circle: TShape"));
        // A number beyond the end goes to the last line, the 753rd, which is 752 counted from 0.
        Window->GoToLine(100000);
        QCOMPARE(CursorLine(), std::size_t(752));
    }

    void savesTheExactBytesOrUtf8WithLineFeeds() {
        // A letter beyond ASCII and a value of a later kind in a form of their own, beside the
        // sample's settings form.
        test::FormStreamWriter cafe;
        // The byte E9 is the letter in Windows-1252; in the UTF-8 file it becomes the two bytes C3
        // A9, so the two ways of saving must differ here.
        cafe.Signature().Object("TCafe", "Cafe").Property("Caption").Str("caf\xE9");
        cafe.Property("Big").Int64Value(1234567890123).EndList().EndList();
        const std::string module = test::WriteModule(
            "form-window-cafe.dll", test::PeWriter().Add(10, "TCAFE", 0, cafe.Bytes()));
        // TCAFE must stay last: both rounds write to the same two file names, and the check after
        // the loop reads what the last round left there.
        for (const auto& [path, name] :
             {std::pair<std::string, std::string>{VORLITH_SAMPLE_DLL, "TSETTINGSFORM"},
              {module, "TCAFE"}}) {
            Open(path, name);
            const QString exact = Folder.filePath("exact.txt");
            const QString utf8 = Folder.filePath("utf8.txt");
            QVERIFY(Window->SaveText(exact, false));
            QVERIFY(Window->SaveText(utf8, true));
            const QString file = QString::fromStdString(path);
            const QString form = QString::fromStdString(name);
            QCOMPARE(FileBytes(exact), Output({"--later-kinds", file, form}));
            // The dump ends lines with CR LF in UTF-8 too, whereas the saved file has single line
            // feeds, so the expected text is converted.
            QCOMPARE(FileBytes(utf8),
                     Output({"--utf8", "--later-kinds", file, form}).replace("\r\n", "\n"));
            // Closes this round's window before the next Open puts another one into Window.
            delete Window.data();
        }
        QVERIFY(FileBytes(Folder.filePath("utf8.txt"))
                    .contains("caf\xC3\xA9'\n  Big = 1234567890123\n"));
    }

    void aLineTooLongForARowIsShownInMarkedRowsAndFoundReadAndSavedAsTheTextHoldsIt() {
        const std::string path = test::WriteModule(
            "form-window-long-line.dll",
            test::PeWriter().Add(10, "LINEFORM", 0, test::LongLineForm(3000, false)));
        Open(path, "LINEFORM");
        // The carriage returns are taken out so that positions and lengths in text agree with
        // those of the document once its wrap marks are left out.
        const QString text =
            QString::fromLatin1(Window->Text().data(), qsizetype(Window->Text().size()))
                .replace("\r\n", "\n");
        const QStringList lines = text.split('\n');
        const auto longLine =
            std::size_t(std::ranges::max_element(lines, {}, &QString::size) - lines.begin());
        // Makes sure that the form really has a line of more than five rows, without which the
        // rest would test little.
        QVERIFY(lines[qsizetype(longLine)].size() > 5 * qsizetype(WrappedRowSize));
        const QString shown = Text()->toPlainText();
        QCOMPARE(WithoutWrapMarks(shown), text);
        // Only the longest line is counted on for marks, so a mark in any other line would make
        // the totals differ.
        QCOMPARE(qsizetype(shown.count(QChar(WrapMark))),
                 qsizetype(WrapsOfLine(std::size_t(lines[qsizetype(longLine)].size()))));
        // The one character allowed beyond the row size is the wrap mark itself.
        for (const QString& row : shown.split('\n'))
            QVERIFY(row.size() <= qsizetype(WrappedRowSize) + 1);

        // A name in a later row is found and selected whole, and the cursor there is on the
        // long line; the lines after it are where their numbers say.
        QTest::keyClick(Text(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(Window->findChild<QLineEdit*>("FindEdit"), "Member2500,");
        QCOMPARE(Count()->text(), QString("1 of 1"));
        QCOMPARE(Text()->textCursor().selectedText(), QString("Member2500,"));
        QCOMPARE(CursorLine(), longLine);
        // The label counts from 1. The text ends with a line end, so split leaves an empty last
        // entry that is no line, hence size less 1.
        QCOMPARE(Window->findChild<QLabel*>("FormPosition")->text(),
                 QString("Line %1 of %2").arg(longLine + 1).arg(lines.size() - 1));
        // The name that a row's end cuts in two, found whole, its mark left out.
        const qsizetype rowEnd =
            text.indexOf(lines[qsizetype(longLine)]) + qsizetype(WrappedRowSize);
        // rowEnd is where the first row of the long line stops. The name around it runs from after
        // the last space before that point to the next comma, and the added 1 takes in the comma.
        const qsizetype cutStart = text.lastIndexOf(' ', rowEnd) + 1;
        const QString cut = text.mid(cutStart, text.indexOf(',', rowEnd) - cutStart + 1);
        // Selects the old search text, so that typing replaces it.
        QTest::keyClick(Window->findChild<QLineEdit*>("FindEdit"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Window->findChild<QLineEdit*>("FindEdit"), cut);
        QCOMPARE(WithoutWrapMarks(Text()->textCursor().selectedText()), cut);
        // The selection still holds the mark; if it equalled the name, the name would not have
        // been cut by a row's end and the test would prove nothing.
        QVERIFY(Text()->textCursor().selectedText() != cut);
        // GoToLine counts from 1 and longLine from 0: if the long line were 7, it would be the 8th
        // and the line after it the 9th, 7 + 2. Selecting that line's own length from there must
        // give exactly its text.
        Window->GoToLine(int(longLine) + 2);
        QTextCursor cursor = Text()->textCursor();
        cursor.setPosition(cursor.position() + lines[qsizetype(longLine) + 1].size(),
                           QTextCursor::KeepAnchor);
        QCOMPARE(cursor.selectedText(), lines[qsizetype(longLine) + 1]);

        // The property table shows the value's first row; saving writes the exact bytes.
        Window->SelectObject(ObjectNamed("Options: TOptions"));
        auto* table = Window->findChild<QTableWidget*>("PropertyTable");
        // value(0) gives null when no row is named Members, which the next line checks before the
        // item is used.
        QTableWidgetItem* members = table->findItems("Members", Qt::MatchExactly).value(0);
        QVERIFY(members);
        const QString value = table->item(members->row(), 1)->text();
        // The expected value starts at the opening bracket of the long line and is cut after one
        // row's size, with the dots marking that more follows.
        QCOMPARE(value, lines[qsizetype(longLine)].mid(lines[qsizetype(longLine)].indexOf('['),
                                                       qsizetype(WrappedRowSize)) +
                            " ...");
        const QString exact = Folder.filePath("long-line.txt");
        QVERIFY(Window->SaveText(exact, false));
        QCOMPARE(FileBytes(exact),
                 QByteArray(Window->Text().data(), qsizetype(Window->Text().size())));
    }

    void saveTextAsOffersBothWays() {
        OpenSettings();
        const QString path = Folder.filePath("chosen.txt");
        QString offered;
        // Ctrl+S opens a modal dialog and returns only once it closes, so the answer is prepared
        // first and runs inside the dialog's event loop. The widgets are found by the names that
        // Qt's own file dialog gives them.
        QTimer::singleShot(100, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            offered = dialog->nameFilters().join('|');
            // The second filter is the UTF-8 one, so the choice has to reach the saved bytes
            // compared at the end.
            dialog->selectNameFilter(dialog->nameFilters().value(1));
            dialog->findChild<QListView*>("listView")->clearSelection();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::keyClick(Text(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(offered, QString("Form text, Windows-1252 with CR LF (*.txt)|"
                                  "Form text, UTF-8 with LF (*.txt)"));
        QCOMPARE(FileBytes(path),
                 Output({"--utf8", "--later-kinds", VORLITH_SAMPLE_DLL, "TSETTINGSFORM"})
                     .replace("\r\n", "\n"));
    }

    void savePictureAsWritesThePreviewAsShownInPng() {
        OpenSettings();
        // On the page that the choice of a component switched to.
        Window->SelectObject(ObjectNamed("ListsLabel: TLabel"));
        const QString path = Folder.filePath("chosen.png");
        QString offered;
        test::AnswerSaveDialog(path, offered);
        QTest::keyClick(Text(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(offered, QString("PNG pictures (*.png) TSETTINGSFORM.png"));
        // The first eight bytes of every PNG file are this fixed signature, so the format is
        // checked apart from the file's name.
        QCOMPARE(FileBytes(path).left(8), QByteArray("\x89PNG\r\n\x1A\n"));
        const QImage saved(path);
        // What is shown, the track bar's ticks drawn as on the screen.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
                 Window->Preview()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void editedTextIsPreviewedAndSavedInAProgramCopy() {
        OpenSettings();
        const int cancel = ObjectNamed("CancelButton: TButton");
        // Looks the button up anew at each call, because an edit may give the preview new
        // components; a pointer kept from before could be stale. A button that is missing reads as
        // an empty caption.
        const auto caption = [this, cancel] {
            auto* button = qobject_cast<QAbstractButton*>(Window->Preview()->ComponentOf(cancel));
            return button ? button->text() : QString();
        };
        QCOMPARE(caption(), QString("Cancel"));
        QTest::keyClick(Text(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!Text()->isReadOnly());
        QVERIFY(Window->findChild<QAction*>("EditAction")->isChecked());

        // The caption typed anew: the preview follows once the typing pauses.
        Window->SelectObject(cancel);
        // Choosing the button moved the cursor to its object line, and the search starts there, so
        // it finds this button's caption and not an earlier 'Cancel'.
        QTextCursor found = Text()->document()->find("'Cancel'", Text()->textCursor());
        // The match includes both quotes. Moving one character past the start and then selecting 6
        // covers just Cancel, and typing over the selection leaves the quotes in place.
        found.setPosition(found.selectionStart() + 1);
        found.setPosition(found.position() + 6, QTextCursor::KeepAnchor);
        Text()->setTextCursor(found);
        QTest::keyClicks(Text(), "Stop");
        QTRY_COMPARE(caption(), QString("Stop"));
        auto* error = Window->findChild<QLabel*>("TextError");
        QVERIFY(error && !error->isVisible());

        // The copy holds the edited form: its text is the window's.
        const QString copy = Folder.filePath("edited.dll");
        QString offered;
        // Must come before the trigger, which does not return until the dialog has been answered.
        test::AnswerSaveDialog(copy, offered);
        Window->findChild<QAction*>("SaveCopyAction")->trigger();
        QVERIFY(offered.endsWith(" sample-forms-changed.dll"));
        // Read back from the saved copy by the separate dump program, so the text comes from the
        // file and not from the window's memory.
        const QByteArray text = Output({"--later-kinds", copy, "TSETTINGSFORM"});
        QCOMPARE(text, QByteArray(Window->Text().data(), qsizetype(Window->Text().size())));
        QVERIFY(text.contains("Caption = 'Stop'"));

        // An error: its message below the text, the preview as it was.
        const QWidget* preview = Window->Preview();
        // The cursor is after Stop, before the closing quote; End takes it past the quote, and the
        // added plus sign promises another string that doesn't follow.
        QTest::keyClick(Text(), Qt::Key_End);
        QTest::keyClicks(Text(), " +");
        QTRY_VERIFY(error->isVisible());
        QVERIFY(error->text().startsWith("line "));
        QCOMPARE(Window->Preview(), preview);
        QCOMPARE(caption(), QString("Stop"));
        // Two presses take away the space and the plus sign, after which the text can be read
        // again and the message goes.
        QTest::keyClick(Text(), Qt::Key_Backspace);
        QTest::keyClick(Text(), Qt::Key_Backspace);
        QTRY_VERIFY(!error->isVisible());
    }

    void aTranslationIsShownWithItsClippedComponentsAndSavedInACopy() {
        const QString po = Folder.filePath("de.po");
        {
            // The inner block closes the file, so all of it is on disk before the window reads it.
            QFile file(po);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The entry is tied to its place by the context, the resource name and then the
            // component's property. The literal is split after \xBC because the c that follows
            // would otherwise be read as another hex digit.
            file.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                       "msgctxt \"TSETTINGSFORM|CancelButton.Caption\"\nmsgid \"Cancel\"\n"
                       "msgstr \"Abbrechen und zur\xC3\xBC"
                       "ck zum Anfang\"\n");
        }
        OpenSettings();
        const int cancel = ObjectNamed("CancelButton: TButton");
        QString offered;
        test::AnswerSaveDialog(po, offered);
        Window->findChild<QAction*>("TranslateAction")->trigger();
        QVERIFY(Window->Controller().Translated());
        // Fetched only after the translation, so it is the button the preview now shows.
        auto* button = qobject_cast<QAbstractButton*>(Window->Preview()->ComponentOf(cancel));
        QVERIFY(button);
        QCOMPARE(button->text(), QString::fromUtf8("Abbrechen und zur\xC3\xBC"
                                                   "ck zum Anfang"));
        QVERIFY(Text()->document()->toPlainText().contains(
            QString::fromUtf8("Caption = 'Abbrechen und zur\xC3\xBC"
                              "ck zum Anfang'")));
        // Clipped: outlined in red and listed; the list's line chooses it.
        auto* list = Window->findChild<QListWidget*>("FindingsList");
        QVERIFY(list && list->isVisible());
        QVERIFY(list->count() >= 1);
        QVERIFY(list->item(0)->text().startsWith("CancelButton: \"Abbrechen"));
        QVERIFY(!Window->Controller().Clipped().empty());
        QCOMPARE(Window->Controller().Clipped().front().Object, cancel);
        QCOMPARE(Window->MarkedOutlines(), std::vector<QRect>{ComponentRect(cancel)});
        // Moves the choice away first; otherwise the check below would hold even if the list's row
        // did nothing.
        Window->SelectObject(0);
        list->setCurrentRow(0);
        QCOMPARE(Window->SelectedObject(), cancel);

        const QString copy = Folder.filePath("translated.dll");
        test::AnswerSaveDialog(copy, offered);
        Window->findChild<QAction*>("SaveCopyAction")->trigger();
        // The copy's text comes out in Windows-1252, where the letter is the single byte FC, not
        // the two bytes of the translation file.
        QVERIFY(Output({"--later-kinds", copy, "TSETTINGSFORM"})
                    .contains("Caption = 'Abbrechen und zur\xFC"
                              "ck zum Anfang'"));
    }

    void compareWithOpensBothWindowsMarkingWhatChanged() {
        // A copy of the sample whose settings form's Cancel button says Stop.
        QByteArray text = Output({"--later-kinds", VORLITH_SAMPLE_DLL, "TSETTINGSFORM"});
        text.replace("Caption = 'Cancel'", "Caption = 'Stop'");
        const QString textPath = Folder.filePath("stop.txt");
        {
            // As with any file handed to another program, it has to be closed before the dump
            // below reads it, which the end of the block does.
            QFile file(textPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        const QString other = Folder.filePath("other.dll");
        QProcess dump;
        dump.start(VORLITH_DUMP, {"--later-kinds", "--replace", VORLITH_SAMPLE_DLL, "TSETTINGSFORM",
                                  textPath, "--output", other});
        QVERIFY(dump.waitForFinished(20000));
        QCOMPARE(dump.exitCode(), 0);

        MainWindow browser(VORLITH_SAMPLE_DLL);
        QVERIFY(QTest::qWaitForWindowActive(browser.Window));
        auto* item = browser.Window->findChild<QMenu*>("NamesPopupMenu")
                         ->findChild<QAction*>("CompareMenuItem");
        QVERIFY(item);
        QCOMPARE(item->text(), QString("Compare with..."));
        browser.List->setCurrentIndex(browser.List->model()->index(2, 0));
        QString offered;
        // The dialog is answered with the changed copy, so the sample open in the main window is
        // the one compared from.
        test::AnswerSaveDialog(other, offered);
        item->trigger();
        const QList<TFormWindow*> windows = browser.Window->findChildren<TFormWindow*>();
        QCOMPARE(windows.size(), 2);
        for (TFormWindow* window : windows)
            QTRY_VERIFY(window->Ready());
        // The order in which findChildren gives the windows is not relied on; the file name tells
        // which one shows the sample.
        TFormWindow* before =
            windows[0]->FileName() == VORLITH_SAMPLE_DLL ? windows[0] : windows[1];
        TFormWindow* after = before == windows[0] ? windows[1] : windows[0];
        QCOMPARE(before->Controller().Changes().size(), std::size_t(1));
        for (TFormWindow* window : {before, after}) {
            // ObjectNamed and ComponentRect look through the member, so it points at each window
            // in turn.
            Window = window;
            const int cancel = ObjectNamed("CancelButton: TButton");
            QCOMPARE(window->MarkedOutlines(), std::vector<QRect>{ComponentRect(cancel)});
            auto* list = window->findChild<QListWidget*>("FindingsList");
            QCOMPARE(list->count(), 1);
            // Both windows list the change in the same direction, from the sample's value to the
            // copy's.
            QVERIFY(list->item(0)->text().endsWith("CancelButton.Caption: 'Cancel' -> 'Stop'"));
        }
        // These windows belong to the main window, which goes when browser does at the end of this
        // test, so the member lets go of them first.
        Window = nullptr;
    }

    void escapeClosesTheWindow() {
        OpenSettings();
        QTest::keyClick(Text(), Qt::Key_Escape);
        // The window may be deleted only after control returns to the event loop, so the pointer
        // is polled until it is null.
        QTRY_VERIFY(!Window);
    }
};

} // namespace
} // namespace vorlith

// Makes the main function with a QApplication and runs the slots. The class with Q_OBJECT is
// defined in this source file, so its generated moc code has to be included below.
QTEST_MAIN(vorlith::FormWindowTest)
#include "FormWindowTest.moc"
