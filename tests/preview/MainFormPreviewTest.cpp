// The preview of the program's own main window is that window, pixel for pixel; the main window
// opens previews from its names list; the program draws them headless into PNG files.
#include "PreviewSupport.h"
#include "main/MainForm.h"
#include "support/SaveDialog.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/PreviewCommand.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

// The number of pixels in which two pictures of the same size differ; -1 for different sizes.
int DifferingPixels(const QImage& a, const QImage& b) {
    // The loops below run over the first picture's bounds only, so unequal sizes must leave here;
    // -1 also fails a comparison with 0.
    if (a.size() != b.size())
        return -1;
    // One pixel format for both, so that a grab and a picture read back from a PNG file are
    // compared by colour alone, not by how they store it or by alpha.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            differing += x.pixel(column, row) != y.pixel(column, row);
    return differing;
}

// A failed ASSERT leaves only this helper: the test records the failure and goes on with its next
// line.
void ShowAndWait(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Exposure alone does not mean that the events queued by showing and activating are handled;
    // they are worked off here, before a picture is taken or input is sent.
    QApplication::processEvents();
}

// Each test gets its own widget set, application and main form. MainForm is a global that SetUp
// fills through CreateForm, so the helpers below are valid only between SetUp and TearDown.
class MainFormPreview : public ::testing::Test {
protected:
    void SetUp() override {
        Widgets = std::make_unique<TQtWidgetSet>();
        App = std::make_unique<TApplication>(*Widgets);
        App->CreateForm(MainForm);
    }
    void TearDown() override {
        // The application was built on a reference to the widget set, so it goes first; the other
        // order would leave it with a dangling reference while it is destroyed.
        App.reset();
        Widgets.reset();
    }
    QWidget& Live() const { return *QtWindowOf(*MainForm); }
    QListView& List() const { return *Live().findChild<QListView*>("NamesListBox"); }
    void Select(int row) const { List().setCurrentIndex(List().model()->index(row, 0)); }
    // Asks Qt for its top-level widgets afresh on each call. A preview with the main window as
    // parent is still found, being a window itself; a closed one that is only hidden is left out.
    static std::vector<TPreviewWindow*> Previews() {
        std::vector<TPreviewWindow*> previews;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* preview = dynamic_cast<TPreviewWindow*>(top); preview && preview->isVisible())
                previews.push_back(preview);
        return previews;
    }

    std::unique_ptr<TQtWidgetSet> Widgets;
    std::unique_ptr<TApplication> App;
};

TEST_F(MainFormPreview, IsTheLiveMainWindowPixelForPixel) {
    MainForm->Show();
    ShowAndWait(Live());
    const QImage live = Live().grab().toImage();
    Live().hide();

    const auto preview = MakePreview(MainFormLayout(), "TMAINFORM");
    ShowAndWait(*preview);
    // The form inside the preview is grabbed, not the preview window: the picture must have the
    // live window's size, or the result is -1.
    EXPECT_EQ(DifferingPixels(live, preview->Form().grab().toImage()), 0);
    EXPECT_EQ(preview->StatusText().toStdString(),
              "5 components drawn. Not drawn: OpenDlg: TOpenDialog.");
}

TEST_F(MainFormPreview, NamesListOffersShowTextAndPreviewAlsoByCtrlR) {
    EnableFormPreview(*MainForm);
    MainForm->Show();
    ShowAndWait(Live());
    MainForm->OpenResourceFile(VORLITH_MAINFORM_DLL);
    ASSERT_EQ(List().model()->rowCount(), 2); // PACKAGEINFO, TMAINFORM
    Select(1);

    // A right click picks the name it is on, as a left click does.
    Select(0);
    // Row 0 is current at this point, so ItemIndex can become 1 only through the right click on
    // row 1.
    const QPoint at = List().visualRect(List().model()->index(1, 0)).center();
    QTest::mouseClick(List().viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(MainForm->NamesListBox->ItemIndex(), 1);
    // QTest's click sends just the press and the release; the context menu event that a platform
    // adds to a right click has to be sent by hand.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, List().viewport()->mapToGlobal(at));
    QApplication::sendEvent(List().viewport(), &click);
    auto* menu = List().findChild<QMenu*>("NamesPopupMenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text() + "=" + action->shortcut().toString();
    // Each entry is the text, "=", and the shortcut, empty where there is none. The order matters
    // too: the actions are triggered by index below.
    EXPECT_EQ(items, (QStringList{"Show text=", "Preview=Ctrl+R", "Show text (later kinds)="}));

    menu->actions()[1]->trigger();
    ASSERT_EQ(Previews().size(), 1u);
    EXPECT_EQ(Previews()[0]->windowTitle(), QString("TMAINFORM"));
    EXPECT_EQ(Previews()[0]->parentWidget(), &Live()); // it closes with the main window
    // Triggering an action from code does not close the menu as a user's click would.
    menu->hide();

    menu->actions()[0]->trigger();
    EXPECT_TRUE(Live()
                    .findChild<QPlainTextEdit*>("RichEdit")
                    ->toPlainText()
                    .startsWith("object MainForm: TMainForm"));

    // Ctrl+R on a resource that is no form: the information message, which names the file, the
    // resource and why, and no preview.
    Select(0);
    QString told;
    // Queued before the key press, because the modal box holds keyClick until it is closed: the
    // timer fires in the box's own event loop, notes its text and accepts it.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        told = box->windowTitle() + ": " + box->text();
        box->accept();
    });
    QTest::keyClick(&List(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(told,
              QString("Information: Incorrect format\n%1: 'PACKAGEINFO': Invalid stream format")
                  .arg(VORLITH_MAINFORM_DLL));
    // The one preview is still that of TMAINFORM, opened from the menu above.
    EXPECT_EQ(Previews().size(), 1u);
    Previews()[0]->close();
}

TEST_F(MainFormPreview, APreviewWindowSavesItsPictureFromItsContextMenu) {
    EnableFormPreview(*MainForm);
    MainForm->Show();
    ShowAndWait(Live());
    MainForm->OpenResourceFile(VORLITH_MAINFORM_DLL);
    Select(1);
    QTest::keyClick(&List(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(Previews().size(), 1u);
    TPreviewWindow& preview = *Previews()[0];
    auto* save = preview.findChild<QAction*>("SavePictureAction");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->text(), QString("Save picture as..."));
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // The shortcut and the context menu both depend on this: with ActionsContextMenu, Qt builds
    // the menu from the widget's own actions.
    EXPECT_TRUE(preview.actions().contains(save));
    EXPECT_EQ(preview.contextMenuPolicy(), Qt::ActionsContextMenu);

    const test::TempFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "chosen.png").string());
    QString offered;
    // Set up before the trigger, so that the answer is ready when the dialog opens.
    test::AnswerSaveDialog(path, offered);
    save->trigger();
    EXPECT_EQ(offered, QString("PNG pictures (*.png) TMAINFORM.png"));
    // An image that cannot be read has size 0 x 0, so a file that was not written fails here as
    // well.
    EXPECT_EQ(QImage(path).size(), preview.size());
    preview.close();
}

TEST(ProgramPreview, DrawsThePngThatTheWindowShows) {
    const test::TempFolder folder;
    const std::string png = (folder.Path() / "preview-of-mainform.png").string();
    // The quotes keep paths with spaces whole in the shell that std::system starts.
    const std::string command = std::string("\"") + VORLITH_PROGRAM + "\" --preview \"" +
                                VORLITH_MAINFORM_DLL + "\" TMAINFORM --output \"" + png + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage written(QString::fromStdString(png));
    ASSERT_FALSE(written.isNull());

    const auto preview = MakePreview(MainFormLayout(), "TMAINFORM");
    ShowAndWait(*preview);
    // Here the whole preview window is compared, with what surrounds the form, as the program's
    // file holds all of it.
    EXPECT_EQ(DifferingPixels(preview->grab().toImage(), written), 0);
}

TEST(ProgramPreview, WithoutOutputShowsThePreviewUntilItIsClosed) {
    const std::string command = std::string("timeout 3 \"") + VORLITH_PROGRAM + "\" --preview \"" +
                                VORLITH_MAINFORM_DLL + "\" TMAINFORM 2>/dev/null";
    const int status = std::system(command.c_str());
    // 124 is the status with which timeout reports that it had to end the command after its 3
    // seconds; a program that quits earlier gives its own status instead.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 124) << status; // still running
}

TEST(ProgramPreview, TellsWhatFailsOnStandardErrorWithStatusOne) {
    const test::TempFolder folder;
    const std::string err = (folder.Path() / "preview-failure.txt").string();
    // Runs the program and returns its exit status with what it wrote to standard error. The
    // redirection empties the file each time, so the text is that of this run alone.
    const auto run = [&](const std::string& file, const std::string& name) {
        const std::string command = std::string("\"") + VORLITH_PROGRAM + "\" --preview \"" + file +
                                    "\" " + name + " --output /dev/null 2>\"" + err + "\"";
        const int status = std::system(command.c_str());
        std::FILE* f = std::fopen(err.c_str(), "rb");
        std::string text(4096, '\0');
        // Cut to the bytes read, or to nothing if the file did not open; a message beyond 4096
        // bytes would lose its end.
        text.resize(f ? std::fread(text.data(), 1, text.size(), f) : 0);
        if (f)
            std::fclose(f);
        // A program ended by a signal gives -1, so a crash cannot pass for the expected status 1.
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, text);
    };
    EXPECT_EQ(run(VORLITH_MAINFORM_DLL, "PACKAGEINFO"),
              std::make_pair(1, std::string("vorlith: ") + VORLITH_MAINFORM_DLL +
                                    ": 'PACKAGEINFO': Incorrect format (Invalid stream format)\n"));
    EXPECT_EQ(run(VORLITH_MAINFORM_DLL, "NOSUCHFORM"),
              std::make_pair(1, std::string("vorlith: ") + VORLITH_MAINFORM_DLL +
                                    ": no type-10 resource named 'NOSUCHFORM'\n"));
    // The form itself is good here, but the picture's folder does not exist, so it is the saving
    // that fails. The command is spelled out because run always writes to /dev/null.
    const std::string unwritable = (folder.Path() / "no-such-folder" / "f.png").string();
    const std::string command = std::string("\"") + VORLITH_PROGRAM + "\" --preview \"" +
                                VORLITH_MAINFORM_DLL + "\" TMAINFORM --output \"" + unwritable +
                                "\" 2>\"" + err + "\"";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const auto missing = run("/nonexistent/file.dll", "TMAINFORM");
    EXPECT_EQ(missing.first, 1);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(missing.second.rfind("vorlith: ", 0), 0u) << missing.second;
}

} // namespace
} // namespace vorlith
