#include "ui/qt/QtWidgetSet.h"

#include "base/ByteWords.h"
#include "base/Compiler.h"
#include "text/Windows1252.h"
#include "ui/Application.h"
#include "ui/Components.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgets.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <new>

namespace vorlith {

namespace {

// 8-bit text of the components as the characters it stands for.
QString TextFor(const std::string& text, TTextEncoding encoding) {
    if (encoding == teFileName)
        return QFile::decodeName(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    return QStringFrom1252(text);
}

// What a Qt peer shows itself with, and where the controls placed inside it go.
class QtPeer {
public:
    virtual ~QtPeer() = default;
    virtual QWidget* Widget() const = 0;
    virtual QWidget* ClientArea() const { return Widget(); }
};

QWidget& ClientAreaOf(TControlPeer& parent) {
    return *dynamic_cast<QtPeer&>(parent).ClientArea();
}

// Where a control goes in its parent's client area: its own place, or an edge it is aligned to.
QRect PlaceOf(const TControl& control, const QWidget& parent) {
    const TBounds place = AlignedBounds(
        control.Align(), {control.Left(), control.Top(), control.Width(), control.Height()},
        parent.width(), parent.height());
    return {place.Left, place.Top, place.Width, place.Height};
}

// A control's widget, destroyed with the peer unless its parent went first.
template <class Base, class View> class QtControl : public Base, public QtPeer {
public:
    explicit QtControl(View* widget) : FWidget(widget) {}
    ~QtControl() override { delete FWidget.data(); }
    QWidget* Widget() const override { return FWidget.data(); }
    View* Typed() const { return FWidget.data(); }

private:
    QPointer<View> FWidget;
};

class QtFormPeer final : public TFormPeer, public QtPeer {
public:
    explicit QtFormPeer(TForm& form) : FForm(form), FWindow(std::make_unique<QMainWindow>()) {
        FWindow->setObjectName(QStringFrom1252(form.Name()));
        FWindow->setWindowTitle(QStringFrom1252(form.Caption()));
        FWindow->setFont(QtFontOf(form.Font()));
        FClient = new QWidget(FWindow.get());
        FClient->setFixedSize(form.ClientWidth(), form.ClientHeight());
        FWindow->setCentralWidget(FClient);

        Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (form.BorderIcons() & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (form.BorderIcons() & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        const bool sizeable =
            form.BorderStyle() == bsSizeable || form.BorderStyle() == bsSizeToolWin;
        if ((form.BorderIcons() & biMaximize) && sizeable)
            flags |= Qt::WindowMaximizeButtonHint;
        FWindow->setWindowFlags(flags);
        if (!sizeable)
            FWindow->layout()->setSizeConstraint(QLayout::SetFixedSize);
        FWindow->move(form.Left(), form.Top());
    }

    QWidget* Widget() const override { return FWindow.get(); }
    QWidget* ClientArea() const override { return FClient; }
    QMainWindow& Window() const { return *FWindow; }

    void SetCaption(const std::string& caption, TTextEncoding encoding) override {
        FWindow->setWindowTitle(TextFor(caption, encoding));
    }

    void Show() override {
        if (FForm.OnFilesDropped && !FDropTarget)
            FDropTarget =
                new QtFileDropTarget(*FWindow, [this](const std::vector<std::string>& paths) {
                    Application->DispatchEvent(&FForm,
                                               [this, &paths] { FForm.FilesDropped(paths); });
                });
        FWindow->show();
        // Tab goes through the controls that take the focus in their tab order, and the first
        // of them starts with it.
        std::vector<const TControl*> controls(FForm.Controls().begin(), FForm.Controls().end());
        std::stable_sort(controls.begin(), controls.end(),
                         [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
        QWidget* previous = nullptr;
        for (const TControl* control : controls) {
            auto* peer = dynamic_cast<QtPeer*>(control->ControlPeer());
            QWidget* widget = peer ? peer->Widget() : nullptr;
            if (control->TabOrder() < 0 || !widget || widget->focusPolicy() == Qt::NoFocus)
                continue;
            if (previous)
                QWidget::setTabOrder(previous, widget);
            else
                widget->setFocus();
            previous = widget;
        }
    }

    void Close() override { FWindow->close(); }

private:
    TForm& FForm;
    std::unique_ptr<QMainWindow> FWindow;
    QWidget* FClient;
    // Made when the window is first shown, once every widget of it is there; the window owns it.
    QtFileDropTarget* FDropTarget = nullptr;
};

class QtCaptionPeer final : public QtControl<TCaptionPeer, QtCaptionWidget> {
public:
    QtCaptionPeer(TCaptionControl& control, QtCaptionWidget* widget, bool autoSize)
        : QtControl(widget), FAutoSize(autoSize) {
        widget->setObjectName(QStringFrom1252(control.Name()));
        widget->setFocusPolicy(Qt::NoFocus);
        widget->setGeometry(PlaceOf(control, *widget->parentWidget()));
        SetCaption(control.Caption(), control.CaptionEncoding());
        widget->show();
    }

    void SetCaption(const std::string& caption, TTextEncoding encoding) override {
        Typed()->SetText(TextFor(caption, encoding));
        if (FAutoSize)
            Typed()->resize(Typed()->TextSize());
    }

private:
    bool FAutoSize;
};

// Appends items to a menu bar or a menu, each with its submenu; choosing one runs its command.
template <class Menu> void AddMenuItems(Menu& menu, const std::vector<TMenuItem*>& items) {
    for (TMenuItem* item : items) {
        const QString caption = QStringFrom1252(item->Caption());
        if (!item->Items().empty()) {
            QMenu* submenu = menu.addMenu(caption);
            submenu->setObjectName(QStringFrom1252(item->Name()));
            AddMenuItems(*submenu, item->Items());
        } else if (item->IsLine()) {
            menu.addSeparator()->setObjectName(QStringFrom1252(item->Name()));
        } else {
            QAction* action = menu.addAction(caption);
            action->setObjectName(QStringFrom1252(item->Name()));
            action->setShortcut(QtKeySequenceOf(item->ShortCut()));
            QObject::connect(action, &QAction::triggered, [item] {
                Application->DispatchEvent(item, [item] { item->Click(); });
            });
        }
    }
}

class QtListBoxPeer final : public QtControl<TListBoxPeer, QtListView> {
public:
    QtListBoxPeer(TListBox& listBox, QWidget& parent)
        : QtControl(new QtListView(
              &parent,
              [&listBox] {
                  Application->DispatchEvent(&listBox, [&listBox] { listBox.DblClick(); });
              },
              [&listBox] {
                  Application->DispatchEvent(&listBox, [&listBox] { listBox.EnterKey(); });
              })),
          FModel(new QtListModel(Typed(), listBox.ItemHeight())) {
        QtListView* view = Typed();
        view->setObjectName(QStringFrom1252(listBox.Name()));
        view->setModel(FModel);
        SetUpAsListBox(*view, listBox.MultiSelect());
        view->setGeometry(PlaceOf(listBox, parent));
        view->show();
    }

    void Clear() override { FModel->Clear(); }
    bool Add(const std::string& text) override {
        try {
            FModel->Add(text);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    std::size_t AddAll(std::span<const std::string> texts) override {
        try {
            FModel->AddAll(texts);
            return texts.size();
        } catch (const std::bad_alloc&) {
            return 0; // the items are as they were
        }
    }
    int Count() const override { return FModel->Count(); }
    std::string Item(int index) const override { return std::string(FModel->Item(index)); }
    void SetItemNote(int index, const std::string& note) override { FModel->SetNote(index, note); }
    int ItemIndex() const override {
        const QModelIndexList rows = Typed()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    void SetPopupMenu(TPopupMenu* menu) override {
        QtListView* view = Typed();
        delete FPopup.data();
        if (!menu) {
            view->setContextMenuPolicy(Qt::DefaultContextMenu);
            return;
        }
        FPopup = new QMenu(view);
        FPopup->setObjectName(QStringFrom1252(menu->Name()));
        AddMenuItems(*FPopup, menu->Items());
        // The shortcuts work in the whole window, as the actions of the list.
        for (QAction* action : FPopup->findChildren<QAction*>())
            if (!action->shortcut().isEmpty()) {
                action->setShortcutContext(Qt::WindowShortcut);
                view->addAction(action);
            }
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(view, &QWidget::customContextMenuRequested, FPopup,
                         [view, popup = FPopup.data()](const QPoint& at) {
                             popup->popup(view->viewport()->mapToGlobal(at));
                         });
    }

private:
    QtListModel* FModel;
    QPointer<QMenu> FPopup;
};

class QtRichEditPeer final : public QtControl<TRichEditPeer, QPlainTextEdit> {
public:
    QtRichEditPeer(TRichEdit& richEdit, QWidget& parent) : QtControl(new QtTextView(&parent)) {
        QPlainTextEdit* edit = Typed();
        edit->setObjectName(QStringFrom1252(richEdit.Name()));
        SetUpAsTextView(*edit, richEdit.WordWrap(), richEdit.ReadOnly(), richEdit.HideSelection(),
                        richEdit.ScrollBars());
        edit->setGeometry(PlaceOf(richEdit, parent));
        edit->show();
    }

    bool LoadText(std::string_view text, bool rich) override {
        // This backend reads no rich text format, so rich text is refused and the view takes
        // the text as plain text.
        if (rich)
            return false;
        try {
            Fill(text);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

private:
    void Fill(std::string_view text) { FillTextView(*Typed(), text); }
};

class QtMenuPeer final : public TMenuPeer {
public:
    QtMenuPeer(TMainMenu& menu, QMainWindow& window) : FBar(window.menuBar()) {
        FBar->setObjectName(QStringFrom1252(menu.Name()));
        AddMenuItems(*FBar, menu.Items());
    }
    ~QtMenuPeer() override {
        if (FBar)
            FBar->clear();
    }

private:
    QPointer<QMenuBar> FBar;
};

} // namespace

QWidget* QtWindowOf(const TForm& form) {
    auto* peer = dynamic_cast<QtPeer*>(form.Peer());
    return peer ? peer->Widget() : nullptr;
}

std::unique_ptr<TFormPeer> TQtWidgetSet::CreateFormPeer(TForm& form) {
    return std::make_unique<QtFormPeer>(form);
}

std::unique_ptr<TCaptionPeer> TQtWidgetSet::CreateLabelPeer(TLabel& label, TControlPeer& parent) {
    auto* widget = new QtCaptionWidget(&ClientAreaOf(parent), label.ShowAccelChar(),
                                       Qt::AlignLeft | Qt::AlignTop);
    return std::make_unique<QtCaptionPeer>(label, widget, label.AutoSize());
}

std::unique_ptr<TCaptionPeer> TQtWidgetSet::CreatePanelPeer(TPanel& panel, TControlPeer& parent) {
    auto* widget = MakePanelWidget(&ClientAreaOf(parent), panel.ShowAccelChar(), panel.Alignment(),
                                   panel.BevelOuter(), panel.BevelInner());
    return std::make_unique<QtCaptionPeer>(panel, widget, false);
}

std::unique_ptr<TListBoxPeer> TQtWidgetSet::CreateListBoxPeer(TListBox& listBox,
                                                              TControlPeer& parent) {
    return std::make_unique<QtListBoxPeer>(listBox, ClientAreaOf(parent));
}

std::unique_ptr<TRichEditPeer> TQtWidgetSet::CreateRichEditPeer(TRichEdit& richEdit,
                                                                TControlPeer& parent) {
    return std::make_unique<QtRichEditPeer>(richEdit, ClientAreaOf(parent));
}

std::unique_ptr<TMenuPeer> TQtWidgetSet::CreateMenuPeer(TMainMenu& menu, TFormPeer& form) {
    return std::make_unique<QtMenuPeer>(menu, dynamic_cast<QtFormPeer&>(form).Window());
}

bool TQtWidgetSet::ExecuteOpenDialog(TOpenDialog& dialog, std::string& fileName) {
    QFileDialog box(QApplication::activeWindow());
    box.setObjectName(QStringFrom1252(dialog.Name()));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // Neither the file nor its folder has to exist: a typed name is returned as typed.
    box.setFileMode(QFileDialog::AnyFile);
    box.setWindowModality(Qt::ApplicationModal);
    if (!fileName.empty())
        box.selectFile(QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    fileName = QFile::encodeName(box.selectedFiles().first()).toStdString();
    return true;
}

namespace {

void ShowMessageBox(const std::string& caption, const std::string& text, TTextEncoding textEncoding,
                    TMsgDlgType type) {
    const QMessageBox::Icon icon = type == mtWarning        ? QMessageBox::Warning
                                   : type == mtError        ? QMessageBox::Critical
                                   : type == mtInformation  ? QMessageBox::Information
                                   : type == mtConfirmation ? QMessageBox::Question
                                                            : QMessageBox::NoIcon;
    QString shown = TextFor(text, textEncoding);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon, QStringFrom1252(caption), shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

void TQtWidgetSet::ShowErrorBox(const std::string& caption, const std::string& text,
                                TTextEncoding textEncoding) {
    // Here the error box is the message dialog of the error kind.
    ShowMessageBox(caption, text, textEncoding, mtError);
}

void TQtWidgetSet::ShowMessageDialog(const std::string& caption, const std::string& text,
                                     TMsgDlgType type) {
    ShowMessageBox(caption, text, teWindows1252, type);
}

void TQtWidgetSet::SetScreenCursor(TCursor cursor) {
    // While the program is busy it takes no input, and the lists show what is added to them
    // once it is done.
    QtListModel::HoldAddedItems(cursor != crDefault);
    if (cursor == crDefault) {
        if (FCursorOverridden)
            QGuiApplication::restoreOverrideCursor();
        FCursorOverridden = false;
        return;
    }
    const QCursor shape(cursor == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (FCursorOverridden)
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
    FCursorOverridden = true;
}

std::string TQtWidgetSet::ProgramFileName() const {
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

void TQtWidgetSet::Run(TForm& mainForm) {
    mainForm.Show();
    QApplication::exec();
}

// The characters go into the document piece by piece, each piece decoded into the same
// buffer, so that a long text's characters are never all held twice; as one edit, so that
// the view lays the document out once.
void FillTextView(QPlainTextEdit& view, std::string_view text) {
    QPlainTextEdit* const edit = &view;
    // Empties the view as a new text does: cursor, character format, scroll and undo.
    edit->setPlainText(QString());
    QTextDocument* document = edit->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const auto done = qScopeGuard([&] {
        cursor.endEditBlock();
        document->setUndoRedoEnabled(undo);
        document->setModified(false);
        // What the view has posted itself about the new text (the scroll bar it needs) is
        // done first, so that the first lines are laid out once, at the width they are
        // shown with, rather than again once the scroll bar comes.
        QCoreApplication::sendPostedEvents(edit, 0);
        edit->moveCursor(QTextCursor::Start);
    });
    // Small enough for its characters to come from the heap's own memory and stay in the
    // cache, rather than from fresh pages the system must first clear.
    constexpr std::size_t PieceSize = 1 << 15;
    QString characters(
        static_cast<qsizetype>(Windows1252Decoder::RoomFor(std::min(PieceSize + 1, text.size()))),
        Qt::Uninitialized);
    Windows1252Decoder decoder(TextViewLinesPerBlock);
    while (!text.empty()) {
        std::size_t size = std::min(PieceSize, text.size());
        if (text[size - 1] == '\r' && size < text.size() && text[size] == '\n')
            ++size;
        const QChar* end = decoder.Decode(text.substr(0, size), characters.data());
        cursor.insertText(
            QString::fromRawData(characters.constData(), end - characters.constData()));
        text.remove_prefix(size);
    }
}

} // namespace vorlith
