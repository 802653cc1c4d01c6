// The real window on Qt: menus, dialogs and message boxes are driven with input events as a user
// would drive them, and what the widgets show is checked.
#include "TestFiles.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "main/MainForm.h"
#include "text/WrappedLines.h"
#include "ui/Application.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgetSet.h"
#include "ui/qt/QtWidgets.h"
#include "vorlith/CommandLine.h"
#include "writers/FormShapes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vorlith {
namespace {

// What a modal box said when it was answered.
struct Answered {
    // Both notes are taken while the box is still open. The tests compare the title because it
    // differs by kind of box: a failed conversion says "Information", while an error box carries
    // the application's title.
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    bool OkIsDefaultAndEscape = false;
};

// Each test runs against a widget set, application and main form of its own, built in init and
// taken down in cleanup. A command that opens a box or dialog does not return until it is closed,
// so a test queues its answers first, with AnswerBox or AnswerOpenDialog, and only then sends the
// mouse or key event. The watcher timer gives the answers from inside the waiting command, and the
// test then reads Boxes and the widgets.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // App is built on *Widgets, so Widgets is declared before it and cleanup resets it after App.
    std::unique_ptr<TQtWidgetSet> Widgets;
    std::unique_ptr<TApplication> App;
    // Set by App->CreateForm in init, and never deleted here. Tests use it where they need the
    // component itself, such as the name kept in OpenDlg, and not what a widget shows.
    TMainForm* Form = nullptr;
    QMainWindow* Window = nullptr;
    // One entry for each message box that AnswerBox closed, in the order they came. It is emptied
    // in init alone, so a count in the middle of a test covers everything since the test began.
    std::vector<Answered> Boxes;

    QListView* List() const { return Window->findChild<QListView*>("NamesListBox"); }
    QString Caption(const char* name) const {
        return Window->findChild<QtCaptionWidget*>(name)->Text();
    }
    QString ViewText() const {
        return Window->findChild<QPlainTextEdit*>("RichEdit")->toPlainText();
    }
    // Reads the display text from the list's model in row order, so the index of a name in the
    // result is the row to hand to DoubleClick.
    QStringList Names() const {
        QStringList names;
        for (int row = 0; row < List()->model()->rowCount(); ++row)
            names << List()->model()->index(row, 0).data().toString();
        return names;
    }

    // Every modal box and dialog that comes up during a test is answered by the first answer
    // waiting for its kind, as soon as it is up; one that no answer waits for is closed at once
    // and fails the test, rather than waiting for a key that never comes. The watcher lives as
    // long as the test, and an answer still waiting at its end fails it too.
    std::unique_ptr<QTimer> Watcher;
    // Each function returns true if the widget was of its kind and has been answered, and false if
    // it left the widget alone. Entries stay in the order the test queued them, so two answers for
    // the same kind are used first come, first served.
    std::vector<std::function<bool(QWidget*)>> Waiting;
    // Filled by the watcher, from inside whatever command opened the box. It is kept in a member
    // so that cleanup can fail the test once that command has returned.
    QStringList Unexpected;

    void WatchModals() {
        Watcher = std::make_unique<QTimer>();
        // A modal box runs an event loop of its own, and the timer goes on firing in it. That is
        // how an answer reaches the box while the call that opened it has not yet returned.
        connect(Watcher.get(), &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A box that is active but not yet on screen is left for the next tick, 5 ms later,
            // since input sent to it now could come too early.
            if (!modal || !modal->isVisible())
                return;
            // An answer of the wrong kind refuses and is passed over, so answers for different
            // kinds need not be queued in the order the windows appear. After AnswerBox() and
            // Open(path) the message box answer stands first; when the file dialog comes up that
            // one returns false, the second takes the dialog, and the first is still there for the
            // error box.
            for (auto answer = Waiting.begin(); answer != Waiting.end(); ++answer) {
                const std::function<bool(QWidget*)> take = *answer;
                if (take(modal)) {
                    // Erasing makes the loop's iterator invalid, so the function must return at
                    // once. This also limits a tick to one answer, and the next window is looked
                    // up afresh.
                    Waiting.erase(answer);
                    return;
                }
            }
            const auto* box = qobject_cast<QMessageBox*>(modal);
            Unexpected << modal->metaObject()->className() + QString(": ") +
                              (box ? box->text() : modal->windowTitle());
            // Message boxes and file dialogs are both QDialogs and are rejected, which ends their
            // event loop as a cancel would. Another kind of modal widget has no reject and is
            // closed instead.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        Watcher->start(5);
    }
    // Queues an answer for the next modal widget of class Box. The cast gives null for a widget of
    // another class; then answer is not called, and false tells the watcher to try the next entry.
    template <class Box> void WhenModal(std::function<void(Box*)> answer) {
        Waiting.push_back([answer](QWidget* modal) {
            auto* box = qobject_cast<Box*>(modal);
            if (box)
                answer(box);
            return box != nullptr;
        });
    }
    // Notes what the next message box says and closes it with key.
    void AnswerBox(Qt::Key key = Qt::Key_Return) {
        WhenModal<QMessageBox>([this, key](QMessageBox* box) {
            // Everything is read before the key is sent, because the key closes the box. The last
            // field starts as false and is set below, once the buttons have been gone through.
            Answered a{box->windowTitle(), box->text(), box->icon(), {}, false};
            // Button texts may hold an "&" that marks the access letter. It is taken out so that
            // the tests can compare with a plain "OK".
            for (QAbstractButton* button : box->buttons())
                a.Buttons << button->text().remove('&');
            a.OkIsDefaultAndEscape = box->defaultButton() == box->button(QMessageBox::Ok) &&
                                     box->escapeButton() == box->button(QMessageBox::Ok);
            Boxes.push_back(a);
            QTest::keyClick(box, key);
        });
    }
    // Answers the open dialog: types path and confirms, or cancels when path is empty. Notes
    // the name the dialog started with.
    void AnswerOpenDialog(const QString& path, QString* startedWith = nullptr) {
        WhenModal<QFileDialog>([path, startedWith](QFileDialog* dialog) {
            // A failed check below must not leave the command waiting for the dialog.
            const auto closeAnyway = qScopeGuard([dialog] {
                // On the normal path the key has already closed the dialog by the time the guard
                // runs, and nothing is rejected. A failed QCOMPARE or QVERIFY returns from this
                // lambda only, not from the test.
                if (dialog->isVisible())
                    dialog->reject();
            });
            QCOMPARE(dialog->objectName(), QString("OpenDlg"));
            // Either no filter at all or Qt's own default entry is accepted; a filter set by the
            // program would fail here.
            QVERIFY(dialog->nameFilters().join("").isEmpty() ||
                    dialog->nameFilters() == QStringList{"All Files (*)"});
            // value(0) gives an empty string when no file is selected, where indexing the empty
            // list would not be allowed. It must be read before a path is typed, since that
            // changes the selection.
            if (startedWith)
                *startedWith = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(edit);
            // A name typed into the field replaces the file the dialog started with. The dialog
            // lets go of that file only while the field has the focus, which the offscreen
            // platform does not give it, so the test lets go of it.
            dialog->findChild<QListView*>("listView")->clearSelection();
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
    // Clicks File with the mouse, then picks an item by its access letter.
    void PickFromFileMenu(Qt::Key accessLetter) {
        // The title in the menu bar is not a widget of its own, so the click goes to the bar, at
        // the centre of the area that the File action takes up there.
        QMenuBar* bar = Window->menuBar();
        auto* fileMenu = Window->findChild<QMenu*>("FilesSubMenu");
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(fileMenu->menuAction()).center());
        // The menu may appear only after more events have been handled, so this keeps the event
        // loop going until it is visible. A letter sent sooner would not reach an open menu.
        QTRY_VERIFY(fileMenu->isVisible());
        QTest::keyClick(fileMenu, accessLetter);
    }
    // The dialog's answer has to be queued before the menu is used, because picking Open does not
    // return until the dialog has been closed. The path is in the file system's bytes and is
    // decoded for the dialog's text field. An error box that the file causes needs an AnswerBox()
    // before this call.
    void Open(const std::string& path) {
        AnswerOpenDialog(QFile::decodeName(QByteArray::fromStdString(path)));
        PickFromFileMenu(Qt::Key_O);
    }
    // A double click with the mouse on a row of the list, or below its items for -1.
    void DoubleClick(int row) {
        // Items are painted on the viewport and receive the mouse there, and visualRect is in its
        // coordinates as well. For -1 the point is 5 pixels above the lower edge, which is clear
        // of the items as long as the list is short: two names of 13 pixels take up 26 of about
        // 177.
        QWidget* viewport = List()->viewport();
        const QPoint at = row >= 0 ? List()->visualRect(List()->model()->index(row, 0)).center()
                                   : QPoint(viewport->width() / 2, viewport->height() - 5);
        // The plain click goes first, as in a real double click, so that the row under the pointer
        // is already the selected one when the double click arrives.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }
    QString FixturePath() const { return QStringLiteral(VORLITH_MAINFORM_DLL); }
    QPlainTextEdit* TextView() const { return Window->findChild<QPlainTextEdit*>("RichEdit"); }
    // Drags data over widget and drops it there, as a file manager does; whether the drop was
    // taken.
    bool Drop(QWidget* widget, const QMimeData& data) {
        const QPoint at = widget->rect().center();
        // The events are built by hand and sent straight to the widget, so no real drag is
        // started. The drop is sent even if the enter was refused, and the result is true only if
        // both were accepted.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &drop);
        return enter.isAccepted() && drop.isAccepted();
    }

private slots:
    // Qt Test calls this before every test function, and again for each row of a test with data.
    // The form must exist before it can be shown, and its window must be on screen before tests
    // send it clicks or check the focus. The watcher starts last, when there is a window to drive.
    void init() {
        Widgets = std::make_unique<TQtWidgetSet>();
        App = std::make_unique<TApplication>(*Widgets);
        App->CreateForm(Form);
        Form->Show();
        // The main window is found by its object name among all top-level widgets, since a menu or
        // another window may be on that list too.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "MainForm")
                Window = qobject_cast<QMainWindow*>(top);
        QVERIFY(Window);
        QVERIFY(QTest::qWaitForWindowExposed(Window));
        Boxes.clear();
        WatchModals();
    }
    // Everything is torn down before anything is checked, because a failing QVERIFY2 returns at
    // once and would leave the application standing for the next test. The watcher stops first, so
    // that no tick runs during the teardown.
    void cleanup() {
        Watcher.reset();
        // exchange moves the entries into a local and leaves the member empty, so what one test
        // left over cannot fail the next one.
        const QStringList unexpected = std::exchange(Unexpected, {});
        const std::size_t waiting = std::exchange(Waiting, {}).size();
        App.reset();
        Widgets.reset();
        Window = nullptr;
        QVERIFY2(unexpected.isEmpty(), qPrintable("unexpected: " + unexpected.join("; ")));
        QVERIFY2(waiting == 0, "an answered box or dialog never came");
    }

    void windowIsLaidOutAsStored() {
        QCOMPARE(Window->windowTitle(), QString("Vorlith"));
        // The stored size is that of the area inside the frame and below the menu bar, so the
        // central widget is measured and not the window.
        QCOMPARE(Window->centralWidget()->size(), QSize(522, 235));
        // Equal smallest and largest sizes mean that the user cannot resize the window.
        QCOMPARE(Window->minimumSize(), Window->maximumSize());
        QVERIFY(!(Window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(Window->font().pixelSize(), 11);
        QCOMPARE(List()->geometry(), QRect(10, 24, 201, 177));
        QCOMPARE(Window->findChild<QPlainTextEdit*>("RichEdit")->geometry(),
                 QRect(224, 24, 289, 177));
        // The panel fills the bottom of the central widget: it starts at 210 and is 25 high, which
        // gives the full 235, and it has the whole width of 522.
        QCOMPARE(Window->findChild<QtCaptionWidget*>("Panel1")->geometry(), QRect(0, 210, 522, 25));
        QCOMPARE(Window->findChild<QtCaptionWidget*>("Label1")->pos(), QPoint(16, 8));
        QCOMPARE(Window->findChild<QtCaptionWidget*>("Label2")->pos(), QPoint(232, 8));
        QCOMPARE(List()->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(List()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(List()->hasFocus());
        // Tab has to move the focus out of the text view and not type a tab into it. As the second
        // Tab leads back to the list, the two are the only stops.
        QTest::keyClick(List(), Qt::Key_Tab);
        QVERIFY(Window->findChild<QPlainTextEdit*>("RichEdit")->hasFocus());
        QTest::keyClick(Window->findChild<QPlainTextEdit*>("RichEdit"), Qt::Key_Tab);
        QVERIFY(List()->hasFocus());

        QStringList menu;
        for (QAction* action : Window->findChild<QMenu*>("FilesSubMenu")->actions()) {
            menu << (action->isSeparator() ? QString("-") : action->text());
            // The items are reached by access letter alone, so no key combination may be attached
            // to them.
            QVERIFY(action->shortcut().isEmpty());
        }
        QCOMPARE(Window->findChild<QMenu*>("FilesSubMenu")->title(), QString("&File"));
        QCOMPARE(menu, (QStringList{"&Open", "-", "E&xit"}));
        QCOMPARE(Caption("Label1"), QString());
        QCOMPARE(Caption("Panel1"), QString());
        QVERIFY(Names().isEmpty());
    }

    void openListsTheFormsOfAFile() {
        Open(VORLITH_MAINFORM_DLL);
        QCOMPARE(Caption("Label1"), QString("Forms"));
        QCOMPARE(Names(), (QStringList{"PACKAGEINFO", "TMAINFORM"}));
        QCOMPARE(Caption("Panel1"), "  " + FixturePath());
        QCOMPARE(List()->visualRect(List()->model()->index(0, 0)).height(), 13);
        // The command may change the cursor while it works, but no override may be left when it is
        // done.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(Boxes.empty());
    }

    // A name whose data is no form stream is greyed, with a tooltip saying what it is; it stays
    // in its place and a double click on it does what it did.
    void aNameThatIsNoFormIsGreyedWithATooltip() {
        Open(VORLITH_MAINFORM_DLL);
        QAbstractItemModel* model = List()->model();
        const QModelIndex package = model->index(0, 0);
        const QModelIndex form = model->index(1, 0);
        QCOMPARE(package.data(Qt::ToolTipRole).toString(), QString("not a form stream"));
        QCOMPARE(package.data(Qt::ForegroundRole).value<QBrush>().color(),
                 QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        QVERIFY(!form.data(Qt::ToolTipRole).isValid());
        QVERIFY(!form.data(Qt::ForegroundRole).isValid());
        // Only the colour is that of a disabled item. The item itself stays enabled, because a
        // disabled one could not be selected and the double click on it would no longer lead to
        // the message.
        QVERIFY(package.flags() & Qt::ItemIsEnabled);
        QCOMPARE(Names(), (QStringList{"PACKAGEINFO", "TMAINFORM"}));
        // Opening another file takes the marks away with the names.
        Open(VORLITH_MAINFORM_DLL);
        QCOMPARE(model->index(0, 0).data(Qt::ToolTipRole).toString(), QString("not a form stream"));
        QVERIFY(!model->index(1, 0).data(Qt::ToolTipRole).isValid());
    }

    void doubleClickShowsTheFormText() {
        Open(VORLITH_MAINFORM_DLL);
        DoubleClick(1);
        // 79 lines, each ending in a line break.
        const QString text = ViewText();
        QCOMPARE(text.count('\n'), 79);
        QVERIFY(text.startsWith("object MainForm: TMainForm\n  Left = 35\n"));
        QVERIFY(text.endsWith("\n      end\n    end\n  end\nend\n"));
        QCOMPARE(Caption("Label2"), QString("TMAINFORM"));
        QCOMPARE(List()->currentIndex().row(), 1);
    }

    void aResourceThatIsNoFormShowsIncorrectFormat() {
        Open(VORLITH_MAINFORM_DLL);
        DoubleClick(1);
        // Kept for the comparison at the end: a conversion that fails must leave the form shown
        // before it, and its name in Label2, as they were.
        const QString shown = ViewText();
        // Escape is used here and Return in the other tests, so both ways of closing a box with a
        // single OK button are tried.
        AnswerBox(Qt::Key_Escape);
        // The command runs to its end, every box it opens included, within the double click.
        DoubleClick(0);
        QCOMPARE(Unexpected, QStringList());
        // The count is checked before Boxes[0] is read. On a mismatch QCOMPARE leaves the test, so
        // an empty vector is never indexed.
        QCOMPARE(Boxes.size(), std::size_t(1));
        QCOMPARE(Boxes[0].Title, QString("Information"));
        QCOMPARE(Boxes[0].Text, QString("Incorrect format"));
        QCOMPARE(Boxes[0].Icon, QMessageBox::Information);
        QCOMPARE(Boxes[0].Buttons, QStringList{"OK"});
        QVERIFY(Boxes[0].OkIsDefaultAndEscape);
        QCOMPARE(ViewText(), shown);
        QCOMPARE(Caption("Label2"), QString("TMAINFORM"));
    }

    void aTextFileCannotBeOpened() {
        Open(VORLITH_MAINFORM_DLL);
        const std::uint8_t text[] = {'n', 'o', ' ', 'P', 'E', '\r', '\n'};
        const std::string path = test::WriteFile("window-text.txt", text);
        // Queued ahead of the dialog's answer that Open adds, though the box comes up after the
        // dialog. The watcher picks by kind, so the order does not matter.
        AnswerBox();
        Open(path);
        QCOMPARE(Boxes.size(), std::size_t(1));
        QCOMPARE(Boxes[0].Title, QString::fromStdString(App->Title()));
        QCOMPARE(Boxes[0].Text, QString("This is not a PE file: %1\nError 11.").arg(path.c_str()));
        QCOMPARE(Boxes[0].Icon, QMessageBox::Critical);
        QCOMPARE(Boxes[0].Buttons, QStringList{"OK"});
        // The names and the path of the file opened before are still there: a file that cannot be
        // read must not empty the list.
        QCOMPARE(Names(), (QStringList{"PACKAGEINFO", "TMAINFORM"}));
        QCOMPARE(Caption("Panel1"), "  " + FixturePath());
    }

    void cancellingTheDialogChangesNothing() {
        Open(VORLITH_MAINFORM_DLL);
        QString startedWith;
        // The empty path makes the answer press Escape. The dialog should start with the file
        // opened last, and after the cancel the component must still hold that same name.
        AnswerOpenDialog(QString(), &startedWith);
        PickFromFileMenu(Qt::Key_O);
        QCOMPARE(startedWith, FixturePath());
        QCOMPARE(Names(), (QStringList{"PACKAGEINFO", "TMAINFORM"}));
        QCOMPARE(QString::fromStdString(Form->OpenDlg->FileName()), FixturePath());
        QVERIFY(Boxes.empty());
    }

    void twoFormsInTurnAndASecondFile() {
        // Names as 8-bit text: "&" is drawn as an access key in the label only, and 0xC9 is
        // the Windows-1252 letter É.
        const std::string path = test::WriteModule(
            "window-two.dll", test::PeWriter()
                                  .Add(10, "R&D", 0, test::SmallForm("TLong", "Long", "first"))
                                  .Add(10, "CAF\xC9", 0, test::SmallForm("TB", "B", "x")));
        Open(path);
        // "R&D" was added to the module first but is listed second, so the rows do not follow the
        // order of adding: row 1 is "R&D" and row 0 the other form.
        QCOMPARE(Names(), (QStringList{"CAF\u00C9", "R&D"}));
        DoubleClick(1);
        QCOMPARE(ViewText(), QString("object Long: TLong\n  Caption = 'first'\nend\n"));
        QCOMPARE(Caption("Label2"), QString("R&D"));
        auto* label2 = Window->findChild<QtCaptionWidget*>("Label2");
        // As a label "R&D" is drawn as "RD" with the D underlined, so its width is that of two
        // letters. The next check makes sure that this really is narrower than all three
        // characters, or the comparison would prove nothing.
        QCOMPARE(label2->width(), label2->fontMetrics().size(Qt::TextShowMnemonic, "R&D").width());
        QVERIFY(label2->width() < label2->fontMetrics().horizontalAdvance("R&D"));
        DoubleClick(0);
        QCOMPARE(ViewText(), QString("object B: TB\n  Caption = 'x'\nend\n"));
        QCOMPARE(Caption("Label2"), QString("CAF\u00C9"));

        Open(VORLITH_MAINFORM_DLL);
        QCOMPARE(Names(), (QStringList{"PACKAGEINFO", "TMAINFORM"}));
        // Opening a file replaces the names only. The text view and Label2 go on showing the form
        // picked from the file before.
        QCOMPARE(ViewText(), QString("object B: TB\n  Caption = 'x'\nend\n"));
        QCOMPARE(Caption("Label2"), QString("CAF\u00C9"));
    }

    void aPathIsShownAsTheSystemSpellsIt() {
        // The folder's name in the system's spelling, UTF-8; a form name with the same letter
        // is Windows-1252 and shows the same.
        const QString folder =
            QDir(QDir::tempPath())
                .filePath(QString("vorlith-caf\u00E9-%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(QDir().mkpath(folder));
        // Set up right after the folder is made, so the folder is also removed when a check
        // further down fails and leaves the test early.
        const auto removeFolder = qScopeGuard([folder] { QDir(folder).removeRecursively(); });
        const QString module = folder + "/forms.dll";
        QVERIFY(QFile::copy(FixturePath(), module));
        const std::string path = QFile::encodeName(module).toStdString();
        // Makes sure that the system really spells the letter as the two UTF-8 bytes C3 A9. With
        // another file name encoding the rest of the test would not show what it is meant to.
        QVERIFY(path.find("caf\xC3\xA9") != std::string::npos);

        Open(path);
        QCOMPARE(Caption("Panel1"), "  " + module);
        QCOMPARE(Names(), (QStringList{"PACKAGEINFO", "TMAINFORM"}));

        const QString textFile = folder + "/notes.txt";
        QFile notes(textFile);
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("no PE") == 5);
        // Closing writes out what is still buffered, so the program finds the five bytes when it
        // opens the file.
        notes.close();
        AnswerBox();
        Open(QFile::encodeName(textFile).toStdString());
        QCOMPARE(Boxes.size(), std::size_t(1));
        QCOMPARE(Boxes[0].Text, QString("This is not a PE file: %1\nError 11.").arg(textFile));
        QCOMPARE(Caption("Panel1"), "  " + module);
    }

    void aShownFormStartsAtItsTopWithNothingToUndo() {
        Open(VORLITH_MAINFORM_DLL);
        DoubleClick(1);
        // Moves the cursor and the view to the end, and the typing then adds an undo step and
        // marks the document as changed. Without this the checks below would hold even if showing
        // a form reset nothing.
        QTest::keyClick(TextView(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(TextView(), "typed");
        DoubleClick(1);
        QCOMPARE(ViewText().count('\n'), 79);
        QCOMPARE(TextView()->textCursor().position(), 0);
        QCOMPARE(TextView()->verticalScrollBar()->value(), 0);
        QVERIFY(!TextView()->document()->isUndoAvailable());
        QVERIFY(!TextView()->document()->isModified());
        // An empty history is not enough: undo must still be switched on, so that what the user
        // types from here on can be undone.
        QVERIFY(TextView()->document()->isUndoRedoEnabled());
    }

    void aLongTextIsShownWholeInParagraphsOf64Lines() {
        // A line break across the end of the view's first piece of text, and many pieces. The
        // first line is too long for a row: it is shown in rows of their own paragraphs.
        std::string text(32767, 'x');
        text += "\r\n";
        QString shown;
        // The number of full rows, each of which ends in a mark and a break. What is left of the
        // line, 32767 less the letters in those rows, follows without a mark and ends in the
        // line's own break.
        const auto rows = qsizetype(WrapsOfLine(32767));
        for (qsizetype row = 0; row < rows; ++row)
            shown += QString(qsizetype(WrappedRowSize), 'x') + QChar(WrapMark) + "\n";
        shown += QString(32767 - rows * qsizetype(WrappedRowSize), 'x') + "\n";
        for (int line = 1; line < 1000; ++line) {
            // The run of dashes grows from 0 to 199 and starts over, so line breaks fall at many
            // different offsets in the text. E9 is the same letter in Latin-1 and in Windows-1252,
            // which is why fromLatin1 can build the expected text.
            const std::string row = "  Line" + std::to_string(line) + " = 'caf\xE9" +
                                    std::string(std::size_t(line % 200), '-') + "'";
            text += row + "\r\n";
            shown += QString::fromLatin1(row.data(), qsizetype(row.size())) + "\n";
        }
        // The text goes straight to the view's peer as plain text, without a file or a form
        // stream. ViewText turns breaks inside a paragraph and between paragraphs alike into "\n",
        // so only the block count below tells them apart.
        QVERIFY(Form->RichEdit->Peer()->LoadText(text, false));
        // The division drops the remainder on purpose. With 64 lines to a block, 1000 lines fill
        // 15 blocks, and the + 1 is the block that holds the last 40 lines and the empty one after
        // them.
        QCOMPARE(ViewText(), shown);
        // 1000 lines, then the empty one after the last line break; and the first line's rows.
        QCOMPARE(TextView()->document()->blockCount(), rows + 1000 / TextViewLinesPerBlock + 1);
    }

    void aLineTooLongForARowIsShownInMarkedRowsAndCopiedAsTheTextHoldsIt() {
        const std::vector<std::uint8_t> form = test::LongLineForm(3000, false);
        Open(test::WriteModule("long-line.dll", test::PeWriter().Add(10, "LINEFORM", 0, form)));
        DoubleClick(0);
        TMemoryStream input, output;
        input.Write(form.data(), form.size());
        // Writing leaves the position at the end of the stream. It goes back to the start so that
        // the converter reads the form from its first byte.
        input.SetPosition(0);
        FormStreamToText(input, output);
        const QString text =
            QStringFrom1252({reinterpret_cast<const char*>(output.Memory()), output.Size()})
                .replace("\r\n", "\n");
        const qsizetype longest = std::ranges::max(text.split('\n'), {}, &QString::size).size();
        // Makes sure that the form really gives a line of more than five rows; with a short line
        // the checks below would pass without any wrapping.
        QVERIFY(longest > 5 * qsizetype(WrappedRowSize));

        // Rows of the row size, each ended by the mark, and the rest of the line after them.
        const QString shown = ViewText();
        QCOMPARE(WithoutWrapMarks(shown), text);
        int marked = 0;
        for (const QString& row : shown.split('\n')) {
            QVERIFY(row.size() <= qsizetype(WrappedRowSize) + 1);
            if (row.endsWith(QChar(WrapMark))) {
                // Only the last row of a line may be shorter. A row with a mark is exactly full,
                // and the one extra character is the mark itself.
                QCOMPARE(row.size(), qsizetype(WrappedRowSize) + 1);
                ++marked;
            }
        }
        QCOMPARE(marked, int(WrapsOfLine(std::size_t(longest))));
        // Each row a paragraph of its own, the few short lines around them in theirs.
        QCOMPARE(TextView()->document()->blockCount(), marked + 1);

        // A copy of all of it, or of a selection from the middle of one row to the middle of
        // the next, is the text's own.
        TextView()->selectAll();
        TextView()->copy();
        QCOMPARE(QApplication::clipboard()->text(), text);
        QTextCursor cursor = TextView()->textCursor();
        // The mark is followed by a line break, so the second row starts two characters after the
        // mark. The selection runs from ten characters before the mark to ten into the second row:
        // 22 characters in the view, of which the mark and the break must not be copied, which
        // leaves 20.
        const int secondRow = int(shown.indexOf(QChar(WrapMark))) + 2;
        cursor.setPosition(secondRow - 12);
        cursor.setPosition(secondRow + 10, QTextCursor::KeepAnchor);
        TextView()->setTextCursor(cursor);
        TextView()->copy();
        // Finds the same place in the unwrapped text: the start of the line that holds the first
        // "[", plus one row. Ten characters on either side of it are what the clipboard should
        // hold.
        const qsizetype rowEnd =
            text.lastIndexOf('\n', text.indexOf('[')) + 1 + qsizetype(WrappedRowSize);
        QCOMPARE(QApplication::clipboard()->text(), text.mid(rowEnd - 10, 20));
    }

    void windows1252TextBecomesItsCharactersInBlocksOfLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("linesPerBlock");
        QTest::addColumn<QString>("characters");
        QTest::newRow("ASCII, longer than a word")
            << QByteArray("object Form1: TForm1") << 0 << QString("object Form1: TForm1");
        // 80 becomes the euro sign and 9F the letter Y with two dots, while 81, which has no
        // character in Windows-1252, keeps its number as U+0081.
        QTest::newRow("above ASCII inside runs")
            << QByteArray("abcdefgh\x80ijklmnopq\xE9\x9F\x81rst") << 0
            << QString::fromUtf16(u"abcdefgh\u20ACijklmnopq\u00E9\u0178\u0081rst");
        QTest::newRow("line breaks kept") << QByteArray("a\r\nb\r\n") << 0 << QString("a\r\nb\r\n");
        // With two lines to a block the first break becomes a line separator, the second a
        // paragraph break and the third a separator again. With 0, as in the rows above, CR LF is
        // left as it is.
        QTest::newRow("lines in blocks of two")
            << QByteArray("line one\r\nline two\r\nline three\r\n") << 2
            << QString::fromUtf16(u"line one\u2028line two\nline three\u2028");
        // In the first line the CR is the sixteenth byte and its LF the seventeenth; in the others
        // a break or a high byte stands next to such a border, so the decoder must not miss either
        // there.
        QTest::newRow("breaks and high bytes at the ends of sixteen bytes")
            << QByteArray("0123456789abcde\r\n0123456789abcdef\r\n0123456789abcdef\xE9\r\n"
                          "0123456789abcd\x80\r\n")
            << 2
            << QString::fromUtf16(u"0123456789abcde\u20280123456789abcdef\n"
                                  u"0123456789abcdef\u00E9\u20280123456789abcd\u20AC\n");
        {
            // Rows end wherever the sixteen bytes that are widened at once stand.
            QByteArray line(qsizetype(WrappedRowSize) + 20, 'r');
            line[qsizetype(WrappedRowSize) - 1] = '\xE9';
            // QString(line) reads the bytes as UTF-8, where a lone E9 is no letter, so the last
            // character of the expected row is put in by hand. In the result only the line's own
            // end counts towards the block of two: the rest of the long line and "b" share one.
            QString row = QString(line).left(qsizetype(WrappedRowSize));
            row[qsizetype(WrappedRowSize) - 1] = QChar(0xE9);
            QTest::newRow("a line longer than a row")
                << line + "\r\nb\r\n"
                << 2
                << row + QChar(WrapMark) + "\n" + QString(20, 'r') + QChar(QChar::LineSeparator) +
                       "b\n";
        }
        QTest::newRow("a lone CR or LF stays") << QByteArray("abcdefghij\rklmnopqrst\nuvw\r") << 1
                                               << QString("abcdefghij\rklmnopqrst\nuvw\r");
    }
    void windows1252TextBecomesItsCharactersInBlocksOfLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, linesPerBlock);
        QFETCH(QString, characters);
        const std::string_view text(bytes.constData(), std::size_t(bytes.size()));
        QCOMPARE(QStringFrom1252(text, linesPerBlock), characters);
        // In two pieces, cut anywhere but between a CR and its LF, the same characters.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            if (cut > 0 && cut < text.size() && text[cut - 1] == '\r' && text[cut] == '\n')
                continue;
            // A new decoder for each cut, because it carries its place in the row and in the block
            // over from one piece to the next.
            Windows1252Decoder decoder(linesPerBlock);
            // The room is asked for the whole text, since both pieces go into one buffer. Decode
            // returns the end of what it wrote, which is where the second piece goes on, and
            // truncate then cuts off the part that was never filled.
            QString pieces(qsizetype(Windows1252Decoder::RoomFor(std::size_t(bytes.size()))),
                           Qt::Uninitialized);
            QChar* end = decoder.Decode(text.substr(0, cut), pieces.data());
            end = decoder.Decode(text.substr(cut), end);
            pieces.truncate(end - pieces.constData());
            QCOMPARE(pieces, characters);
        }
    }

    void doubleClickWithNothingSelectedShowsTheIndexError() {
        AnswerBox();
        // No file is open, so the list is empty and nothing can be selected. The index -1 reaches
        // the command and comes back in the error message.
        DoubleClick(-1);
        QCOMPARE(Boxes.size(), std::size_t(1));
        QCOMPARE(Boxes[0].Text, QString("List index out of bounds (-1)"));
        QCOMPARE(Boxes[0].Icon, QMessageBox::Critical);
        QCOMPARE(ViewText(), QString());
    }

    void enterInTheListShowsTheSelectedForm_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterInTheListShowsTheSelectedForm() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const auto press = [&] {
            QTest::keyClick(List(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        // This one answer is meant for the last press. The first two, on an empty list and on a
        // list without a selection, must open no box, so it is still waiting when "Incorrect
        // format" comes up. Enter differs here from a double click, which shows the index error.
        AnswerBox();
        press();
        Open(VORLITH_MAINFORM_DLL);
        press();
        QTest::qWait(50); // an index error would show up by now
        QVERIFY(Boxes.empty());
        QCOMPARE(ViewText(), QString());

        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                          List()->visualRect(List()->model()->index(1, 0)).center());
        press();
        QVERIFY(ViewText().startsWith("object MainForm: TMainForm\n"));
        QCOMPARE(Caption("Label2"), QString("TMAINFORM"));
        // Moves the selection from TMAINFORM in row 1 up to PACKAGEINFO in row 0, which is no
        // form.
        QTest::keyClick(List(), Qt::Key_Up);
        press();
        QCOMPARE(Boxes.size(), std::size_t(1));
        QCOMPARE(Boxes[0].Text, QString("Incorrect format"));
        QCOMPARE(Caption("Label2"), QString("TMAINFORM"));
    }

    void aFileDroppedAnywhereOpensAndNothingIsInserted_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("text view") << "RichEdit";
        QTest::newRow("names list") << "NamesListBox";
        QTest::newRow("panel") << "Panel1";
        QTest::newRow("window") << "MainForm";
    }
    void aFileDroppedAnywhereOpensAndNothingIsInserted() {
        QFETCH(QString, target);
        // findChild looks only below the window, so the window itself has to be named separately.
        // For the text view and the list the drop goes to the viewport, the part that lies under
        // the pointer.
        QWidget* widget = target == "MainForm" ? Window : Window->findChild<QWidget*>(target);
        if (auto* view = qobject_cast<QAbstractScrollArea*>(widget))
            widget = view->viewport();
        QMimeData text;
        // Text that merely looks like a file's address must be refused. The text view would
        // otherwise take it and insert it.
        text.setText("file:///etc/passwd");
        QVERIFY(!Drop(widget, text));

        const std::uint8_t bytes[] = {'n', 'o', ' ', 'P', 'E'};
        const std::string other = test::WriteFile("dropped.txt", bytes);
        QMimeData files;
        // Three addresses are dropped and only the first is opened. Had the text file been opened
        // as well, its error box would have come up with no answer waiting and failed the test in
        // cleanup.
        files.setUrls({QUrl::fromLocalFile(FixturePath()), QUrl("https://example.org/x.dll"),
                       QUrl::fromLocalFile(QString::fromStdString(other))});
        QVERIFY(Drop(widget, files));
        // The check is repeated for a while, so it holds whether the file is opened during the
        // drop or only afterwards from the event loop.
        QTRY_COMPARE(Names(), (QStringList{"PACKAGEINFO", "TMAINFORM"}));
        QCOMPARE(Caption("Panel1"), "  " + FixturePath());
        QCOMPARE(ViewText(), QString());
        QVERIFY(Boxes.empty());
    }

    void aFileOnTheCommandLineOpensAsFileOpenWould() {
        const std::uint8_t text[] = {'n', 'o', ' ', 'P', 'E'};
        const std::string path = test::WriteFile("start.txt", text);
        AnswerBox();
        // No dialog takes part, so only the message box has an answer queued. The path on the
        // command line goes directly to the form.
        StartMainForm(*Form, {CommandLine::Action::RunWindow, path, {}, {}, {}, {}, false, {}});
        QCOMPARE(Boxes.size(), std::size_t(1));
        QCOMPARE(Boxes[0].Text, QString("This is not a PE file: %1\nError 11.").arg(path.c_str()));
        // A file that fails to open must not keep the window from showing; it stays there with an
        // empty list and an empty panel.
        QVERIFY(Window->isVisible());
        QVERIFY(Names().isEmpty());
        QCOMPARE(Caption("Panel1"), QString());

        StartMainForm(
            *Form,
            {CommandLine::Action::RunWindow, VORLITH_MAINFORM_DLL, {}, {}, {}, {}, false, {}});
        QCOMPARE(Names(), (QStringList{"PACKAGEINFO", "TMAINFORM"}));
        QCOMPARE(Caption("Panel1"), "  " + FixturePath());
        // Still the one box from the first start: opening the good file added none.
        QCOMPARE(Boxes.size(), std::size_t(1));
    }

    void exitClosesTheWindow() {
        Open(VORLITH_MAINFORM_DLL);
        PickFromFileMenu(Qt::Key_X);
        QTRY_VERIFY(!Window->isVisible());
        QVERIFY(Boxes.empty());
    }
};

} // namespace
} // namespace vorlith

// Creates the QApplication that the widgets need and runs the private slots. The class is declared
// in a .cpp file, so the code that moc makes for it has to be included at the end.
QTEST_MAIN(vorlith::MainWindowTest)
#include "MainWindowTest.moc"
