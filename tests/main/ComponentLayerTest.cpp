// The component layer's own behaviour: the error display's texts, the application title, the
// text view's loading and building a form from a damaged stored layout.
#include "RecordingWidgetSet.h"
#include "base/Exceptions.h"
#include "formstream/FormReader.h"
#include "ui/Application.h"
#include "ui/Layout.h"
#include "writers/FormStreamWriter.h"
#include "writers/TrickleStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tuple>

namespace vorlith {
namespace {

using test::FormStreamWriter;
using ::testing::ElementsAre;

// Only the last byte decides, and it is compared as an unsigned code. The colon is 58 and gets a
// period; the closing bracket is 41, the blank 32, the line feed 10 and the period itself 46, so
// those texts stay as they are. The byte E9 is 233; read as a signed char it would be negative and
// the period would be lost. An empty text has no last byte and stays empty.
TEST(ErrorDisplay, AddsAPeriodUnlessTheMessageEndsInCode46OrBelow) {
    const struct {
        std::string Message, Shown;
    } cases[] = {
        {"Error 11", "Error 11."},
        {"Failed to Load Stream", "Failed to Load Stream."},
        {"ends in a colon:", "ends in a colon:."},
        {"List index out of bounds (-1)", "List index out of bounds (-1)"},
        {"Done.", "Done."},
        {"trailing blank ", "trailing blank "},
        {"line\r\n", "line\r\n"},
        {"", ""},
        {"caf\xE9", "caf\xE9."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::ErrorDisplayText(c.Message), c.Shown) << c.Message;
}

// The directory goes first, with either kind of slash, so the dot in "/opt/x.y/PROGRAM" cuts
// nothing. The name then ends at its first dot, not its last: "ABC.DEF.EXE" gives "ABC" and then
// "Abc". The first character is left alone, which is why "vorlith" gains no capital, and lower
// case covers accented letters too: C9 becomes E9.
TEST(ApplicationTitle, IsTheProgramFileNameCutAtItsFirstDotInLowerCaseAfterTheFirst) {
    const struct {
        std::string Path, Title;
    } cases[] = {
        {"VIEWER.EXE", "Viewer"},        {"C:\\Tools\\ABC.DEF.EXE", "Abc"},
        {"/usr/bin/vorlith", "vorlith"}, {"/opt/x.y/PROGRAM", "Program"},
        {"\xC9T\xC9.EXE", "\xC9t\xE9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::TitleFromProgramFileName(c.Path), c.Title) << c.Path;
}

// The client area is 500 by 200 and the control 30 by 40. At the bottom its top is 200 - 40 = 160
// over the full width; at the right its left is 500 - 30 = 470 over the full height. Only alNone
// keeps the control's own position.
TEST(Alignment, PutsAControlAlongItsEdgeKeepingItsOwnWidthOrHeight) {
    const TBounds own{10, 20, 30, 40};
    const struct {
        TAlign Align;
        TBounds Place;
    } cases[] = {
        {alNone, {10, 20, 30, 40}}, {alTop, {0, 0, 500, 40}},     {alBottom, {0, 160, 500, 40}},
        {alLeft, {0, 0, 30, 200}},  {alRight, {470, 0, 30, 200}}, {alClient, {0, 0, 500, 200}},
    };
    for (const auto& c : cases) {
        const TBounds place = AlignedBounds(c.Align, own, 500, 200);
        EXPECT_EQ(std::tie(place.Left, place.Top, place.Width, place.Height),
                  std::tie(c.Place.Left, c.Place.Top, c.Place.Width, c.Place.Height))
            << static_cast<int>(c.Align);
    }
}

// A form with one text view, built from a layout composed here.
class OneViewForm final : public TForm {
public:
    // The field has to be defined before the layout is read, since reading is what fills it with
    // the component named "View".
    explicit OneViewForm(TComponent* owner, std::span<const std::uint8_t> layout) : TForm(owner) {
        DefineField("View", View);
        InitFromLayout("ONEVIEWFORM", layout);
    }
    // This initialiser runs before the constructor's body, so it cannot overwrite the pointer that
    // reading the layout stores there.
    TRichEdit* View = nullptr;
};

// An object in the stream has two lists, its properties and then its children, and each needs its
// own end. The view closes both at once because it has no children; the last EndList closes the
// children of the form.
std::vector<std::uint8_t> OneViewLayout(bool plainText) {
    FormStreamWriter w;
    w.Signature().Object("TOneViewForm", "OneView").EndList();
    w.Object("TRichEdit", "View").Property("PlainText").Bool(plainText).EndList().EndList();
    w.EndList();
    return w.Bytes();
}

class TextViewLoading : public ::testing::Test {
protected:
    // Seven bytes are put in front and the position is set just behind them. The expected texts
    // never contain them, so loading has to start at the stream's current position and not at its
    // beginning.
    void Load(bool plainText, std::string_view text) {
        TMemoryStream stream;
        stream.Write("skipped", 7);
        stream.Write(text.data(), text.size());
        stream.SetPosition(7);
        Load(plainText, stream);
    }
    // Each call creates a new form, so no text of an earlier load can be left in the view that is
    // examined.
    void Load(bool plainText, TStream& stream) {
        OneViewForm* form = nullptr;
        const std::vector<std::uint8_t> layout = OneViewLayout(plainText);
        App.CreateForm(form, layout);
        // Drops what creating the form logged, so that the log holds the steps of the load alone.
        Widgets.Log.clear();
        try {
            form->View->Lines().LoadFromStream(stream);
        } catch (...) {
            // A failed load must not leave the content of an earlier one for a test to compare.
            Content.clear();
            throw;
        }
        Content = static_cast<test::RecordingWidgetSet::Text&>(*form->View->Peer()).Content;
    }

    // The application is constructed with the widget set, so the widget set is declared first: it
    // is then built before the application and destroyed after it.
    test::RecordingWidgetSet Widgets;
    TApplication App{Widgets};
    std::string Content;
};

// A line feed followed by a carriage return is no pair and makes two breaks, as after "d". In
// "e\r\r\n" the first CR stands alone and the second belongs to the LF, again two breaks. The log
// shows that rich text was tried first and refused, so the content comes from the plain load.
TEST_F(TextViewLoading, TurnsEveryLineBreakIntoCrLf) {
    Load(false, "a\nb\rc\r\nd\n\re\r\r\n");
    EXPECT_EQ(Content, "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\n");
    EXPECT_THAT(Widgets.Log, ElementsAre("load rich", "load plain"));
}

// The edges matter here: a lone LF as the very first byte, and a lone CR or LF as the last, where
// no following byte can tell whether it begins a pair. An empty text stays empty.
TEST_F(TextViewLoading, KeepsCrLfAndMendsALoneCrOrLfWhereverItIs) {
    const struct {
        std::string Text, Loaded;
    } cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"\na\r\n", "\r\na\r\n"},
        {"a\r\nb\r", "a\r\nb\r\n"},
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"a\n\r\nb", "a\r\n\r\nb"},
    };
    for (const auto& c : cases) {
        Load(true, c.Text);
        EXPECT_EQ(Content, c.Loaded) << ::testing::PrintToString(c.Text);
    }
}

TEST_F(TextViewLoading, FindsALoneCrOrLfAtAnyPlaceInALongText) {
    // Every place in and between the words of eight bytes that a text is checked in.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    // The last two breaks put a lone CR or LF directly before a pair, so a check that only looks
    // for a pair nearby would miss the lone one.
    const struct {
        const char* Break;
        const char* Loaded;
    } cases[] = {
        {"\r\n", "\r\n"},       {"\r", "\r\n"},         {"\n", "\r\n"},
        {"\r\r\n", "\r\n\r\n"}, {"\n\r\n", "\r\n\r\n"},
    };
    // The 40 letters fill five words of eight. The bound is inclusive, so the break also goes
    // behind the last letter.
    for (std::size_t at = 0; at <= letters.size(); ++at) {
        for (const auto& c : cases) {
            std::string text = letters, loaded = letters;
            Load(true, text.insert(at, c.Break));
            EXPECT_EQ(Content, loaded.insert(at, c.Loaded))
                << at << " " << ::testing::PrintToString(c.Break);
        }
    }
}

// Only the final LF is mended, so 100004 bytes come in and 100005 go out. The stream goes straight
// to the second Load, without the seven skipped bytes.
TEST_F(TextViewLoading, ReadsAStreamThatCannotSeekAsItComes) {
    std::string text(100000, 'x');
    text += "\r\ny\n";
    test::TrickleStream stream({text.begin(), text.end()});
    Load(true, stream);
    EXPECT_EQ(Content, std::string(100000, 'x') + "\r\ny\r\n");
}

// The CR is byte 65536 of the text and the LF byte 65537, so a read of 64 KiB ends between them. A
// CR mended at the end of a block without regard to the next would give two breaks. The last CR
// has nothing after it and must still be completed.
TEST_F(TextViewLoading, KeepsACrLfThatStraddlesTwoReadsOneLineBreak) {
    std::string text(65535, 'x');
    text += "\r\ny\r";
    Load(true, text);
    EXPECT_EQ(Content, std::string(65535, 'x') + "\r\ny\r\n");
}

// With PlainText set the rich load is not even tried, although the view would accept it.
TEST_F(TextViewLoading, TakesRichTextFirstAndPlainTextOnlyWhenThatIsRefused) {
    Widgets.AcceptRich = true;
    Load(false, "text");
    EXPECT_THAT(Widgets.Log, ElementsAre("load rich"));
    Load(true, "text");
    EXPECT_THAT(Widgets.Log, ElementsAre("load plain"));
}

// Rich text is refused by default, so refusing plain text too leaves no way. The message has no
// period here; the error display adds it.
TEST_F(TextViewLoading, RaisesWhenTheViewTakesTheTextNeitherWay) {
    Widgets.AcceptPlain = false;
    try {
        Load(false, "text");
        FAIL() << "no exception";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Failed to Load Stream");
    }
}

// Of the three direct calls only the change to the hourglass reaches the backend; the guard's
// scope then brings the default cursor back.
TEST(BusyCursor, SettingTheValueAlreadySetChangesNothing) {
    test::RecordingWidgetSet widgets;
    TApplication app(widgets);
    Screen->SetCursor(crDefault);
    Screen->SetCursor(crHourGlass);
    Screen->SetCursor(crHourGlass);
    { TDefaultCursorGuard guard; }
    EXPECT_THAT(widgets.Log, ElementsAre("cursor -11", "cursor 0"));
}

// A form that takes whatever its layout holds.
class AnyForm final : public TForm {
public:
    // Defines no fields and no handlers, so an event in a layout finds nothing to bind to.
    AnyForm(TComponent* owner, std::span<const std::uint8_t> layout) : TForm(owner) {
        InitFromLayout("ANYFORM", layout);
    }
};

TEST(StoredLayout, ADamagedOneFailsAsAReadError) {
    // Leaves the form's property list open. A body that adds children must close that list first,
    // and one that adds nothing gives a stream that stops in the middle.
    const auto layout = [](const std::function<void(FormStreamWriter&)>& body) {
        FormStreamWriter w;
        w.Signature().Object("TAnyForm", "Any");
        body(w);
        return w.Bytes();
    };
    // Each panel closes its properties but not its children, so each lies inside the one before.
    // The bound has to stop the reader before the missing ends would give SReadError.
    std::vector<std::uint8_t> deep = layout([](FormStreamWriter& w) {
        w.EndList();
        for (int i = 0; i < 100000; ++i)
            w.Object("TPanel", "P").EndList();
    });
    const struct {
        const char* What;
        std::vector<std::uint8_t> Layout;
        std::string Message;
    } cases[] = {
        {"panels nested past the bound", deep, SInvalidImage},
        {"an unknown class", layout([](FormStreamWriter& w) {
             w.EndList().Object("TButton", "B").EndList().EndList();
         }),
         "Class TButton not found"},
        {"an unknown property",
         layout([](FormStreamWriter& w) { w.Property("Colour").Int(1).EndList().EndList(); }),
         SInvalidPropertyValue},
        {"a value of the wrong kind",
         layout([](FormStreamWriter& w) { w.Property("Left").Str("1").EndList().EndList(); }),
         SInvalidPropertyValue},
        {"an unknown enumeration value",
         layout([](FormStreamWriter& w) { w.Property("BorderStyle").Identifier("bsRound"); }),
         SInvalidPropertyValue},
        {"an event with no handler", layout([](FormStreamWriter& w) {
             w.EndList().Object("TListBox", "L").Property("OnDblClick").Identifier("Gone");
         }),
         SInvalidPropertyValue},
        {"a menu item outside a menu", layout([](FormStreamWriter& w) {
             w.EndList().Object("TMenuItem", "M").EndList().EndList();
         }),
         SInvalidImage},
        {"a menu that is not there", layout([](FormStreamWriter& w) {
             // This stream is complete; it fails only because no component has the name that the
             // menu property refers to.
             w.Property("Menu").Identifier("Missing").EndList().EndList();
         }),
         SInvalidPropertyValue},
        {"a place off any screen",
         layout([](FormStreamWriter& w) { w.Property("Width").Int(1 << 20).EndList().EndList(); }),
         SInvalidPropertyValue},
        {"a stream cut short", layout([](FormStreamWriter&) {}), SReadError},
    };
    for (const auto& c : cases) {
        test::RecordingWidgetSet widgets;
        TApplication app(widgets);
        AnyForm* form = nullptr;
        try {
            app.CreateForm(form, c.Layout);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.What << ": no exception";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.What;
        }
    }
}

} // namespace
} // namespace vorlith
