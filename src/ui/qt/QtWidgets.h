// The widgets of the Qt backend that Qt itself does not have in the form needed, and the ways
// in which Qt's own widgets are set up to show what a component shows.
#pragma once

#include "ui/Components.h"

#include <QAbstractListModel>
#include <QFont>
#include <QFrame>
#include <QKeySequence>
#include <QListView>
#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlith {

// One line of text in a frame, drawn under the access-key convention when asked: "&x" draws
// x underlined, "&&" draws "&". QLabel underlines only for a buddy, so this draws itself.
class QtCaptionWidget final : public QFrame {
public:
    QtCaptionWidget(QWidget* parent, bool showAccelChar, Qt::Alignment alignment);
    const QString& Text() const noexcept { return FText; }
    void SetText(const QString& text);
    // The size the text takes in the widget's font within its frame, as a label sized to its
    // text has.
    QSize TextSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextFlags() const;

    QString FText;
    bool FShowAccelChar;
    Qt::Alignment FAlignment;
};

// The items of a list, kept as the 8-bit texts they were given, Windows-1252 or, where asked,
// UTF-8. An item added is announced to
// the view at once, except while the lists hold added items back: then the items are
// announced together when the hold ends or the event loop runs, so that a list filled with
// thousands of names is laid out once.
class QtListModel final : public QAbstractListModel {
public:
    QtListModel(QObject* parent, int itemHeight, bool utf8Items = false)
        : QAbstractListModel(parent), FItemHeight(itemHeight), FUtf8Items(utf8Items) {}
    // The rows the view knows of.
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void Clear();
    void Add(std::string_view text);
    // Appends the texts, announced to the view as one insertion.
    void AddAll(std::span<const std::string> texts);
    // Shows the item greyed, with note as its tooltip; an empty note takes that away.
    void SetNote(int index, const std::string& note);
    // Every item, announced or not.
    int Count() const noexcept { return static_cast<int>(FEnds.size()); }
    std::string_view Item(int index) const {
        const auto i = static_cast<std::size_t>(index);
        const std::size_t start = i == 0 ? 0 : FEnds[i - 1];
        return std::string_view(FText).substr(start, FEnds[i] - start);
    }
    // Holds added items back in every list, or ends the hold and announces them.
    static void HoldAddedItems(bool hold);

protected:
    bool event(QEvent* event) override;

private:
    void Announce();

    int FItemHeight;
    bool FUtf8Items;
    // The items' texts one after another, each ending where FEnds says: a long list is two
    // blocks of memory rather than one per item.
    std::string FText;
    std::vector<std::size_t> FEnds;
    std::unordered_map<int, std::string> FNotes; // of the few items that have one
    std::size_t FAnnounced = 0;
    bool FAnnouncementPosted = false;
};

// A list view that reports every double click on its items' area, as a list box control does,
// whether or not it hits an item, and Enter or the keypad's Enter pressed in it.
class QtListView final : public QListView {
public:
    QtListView(QWidget* parent, std::function<void()> onDoubleClick,
               std::function<void()> onEnterKey);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> FOnDoubleClick;
    std::function<void()> FOnEnterKey;
};

// Takes every drag and drop over a window and the widgets inside it, so that no widget acts on a
// drop itself (a text view would insert the dropped text): local files dropped are handed to
// onFilesDropped as the system's paths, the first one first; anything else is refused.
class QtFileDropTarget final : public QObject {
public:
    QtFileDropTarget(QWidget& window,
                     std::function<void(const std::vector<std::string>&)> onFilesDropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::vector<std::string>&)> FOnFilesDropped;
};

// The Qt font that a component's font names; a family that the system lacks becomes its sans
// serif font.
QFont QtFontOf(const TFont& font);

// The key sequence of a shortcut; empty for none and for a key that it does not name.
QKeySequence QtKeySequenceOf(TShortCut shortCut);

// A panel's caption widget: text aligned as alignment says, and its bevels.
QtCaptionWidget* MakePanelWidget(QWidget* parent, bool showAccelChar, TAlignment alignment,
                                 TBevelCut outer, TBevelCut inner);

// A list view that shows items one per line as a list box does, each cut off at the right edge,
// with a vertical scroll bar when they do not fit.
void SetUpAsListBox(QListView& view, bool multiSelect);

// A plain text view whose copies and drags of a selection hold the text as the text holds it:
// without the wrap marks of its long lines and the line break after each.
class QtTextView : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

// A text view with the settings of a rich edit control.
void SetUpAsTextView(QPlainTextEdit& edit, bool wordWrap, bool readOnly, bool hideSelection,
                     TScrollStyle scrollBars);

} // namespace vorlith
