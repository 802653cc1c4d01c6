// What the user waits for in the real window, on Qt's offscreen platform: from the double click
// on a name to its form text painted in the text view, for forms whose text is 1 MB and 20 MB,
// and from the path chosen in File > Open to the names painted in the list, for a file of 50,000
// forms. Each beside what Qt alone takes to show the same text or names in the same kind of
// widget, measured in the same run. And the window of one form: from "Open in a window" to its
// text painted, and to its outline and preview there, beside the main window's show of the same
// form and a bare text view of the window's kind given the same text; and of a form whose text
// holds one very long line, beside the same form with short lines.
#include "OffscreenBenchmarks.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "formwindow/FormWindow.h"
#include "main/MainForm.h"
#include "preview/Pictures.h"
#include "preview/Preview.h"
#include "preview/PreviewTree.h"
#include "resources/ResourceModule.h"
#include "ui/Application.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWidgetSet.h"
#include "vorlith/FormWindowCommand.h"
#include "writers/FormShapes.h"
#include "writers/FormStreamWriter.h"
#include "writers/PeWriter.h"
#include "writers/SavedImage.h"

#include <QApplication>
#include <QFontDatabase>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vorlith;
using vorlith::test::FormStreamWriter;
using vorlith::test::PeWriter;

constexpr int ManyForms = 50000;

// Many components with the usual properties and a small glyph each: the shape of a large form.
std::vector<std::uint8_t> FormOfComponents(int count) {
    std::vector<std::uint8_t> glyph(96);
    for (std::size_t i = 0; i < glyph.size(); ++i)
        glyph[i] = static_cast<std::uint8_t>(i * 41 + 7);
    FormStreamWriter w;
    w.Signature().Object("TMainForm", "BigForm");
    w.Property("Caption").Str("Big").Property("ClientWidth").Int(800).EndList();
    for (int i = 0; i < count; ++i) {
        w.Object("TSpeedButton", "Button" + std::to_string(i));
        w.Property("Left").Int(8 + i % 700).Property("Top").Int(16 * (i % 40));
        w.Property("Width").Int(23).Property("Height").Int(22);
        w.Property("Hint").Str("Button number " + std::to_string(i));
        w.Property("Font.Style").SetValue({"fsBold"});
        w.Property("Glyph.Data").BinaryValue(glyph);
        w.Property("OnClick").Identifier("ButtonClick");
        w.EndList().EndList();
    }
    w.EndList();
    return w.Bytes();
}

std::string TextOf(const std::vector<std::uint8_t>& form) {
    TMemoryStream input, output;
    input.Write(form.data(), form.size());
    input.SetPosition(0);
    FormStreamToText(input, output);
    return {reinterpret_cast<const char*>(output.Memory()), output.Size()};
}

// A form stream whose form text is close to the given size.
std::vector<std::uint8_t> FormWithTextOf(std::size_t bytes) {
    const std::size_t probe = TextOf(FormOfComponents(100)).size();
    return FormOfComponents(static_cast<int>(bytes * 100 / probe));
}

class TempFile {
public:
    explicit TempFile(const std::string& name)
        : FPath(std::filesystem::temp_directory_path() /
                ("vorlith-bench-" + std::to_string(::getpid()) + "-" + name)) {}
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
    }
    std::string Path() const { return FPath.string(); }

private:
    std::filesystem::path FPath;
};

// The events that follow a command, then the paint of the widget that shows its result.
void Show(QWidget& widget) {
    QCoreApplication::processEvents();
    widget.repaint();
}

// A main window as the program makes it, shown. Every timed action gets a fresh one, as the
// user's first open and first double click do: the widgets keep memory from what they held.
struct Window {
    std::unique_ptr<TMainForm> Form = std::make_unique<TMainForm>(nullptr);
    QListView* List = nullptr;
    QPlainTextEdit* Text = nullptr;

    Window() {
        Form->Show();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("MainForm")) {
                List = top->findChild<QListView*>(QStringLiteral("NamesListBox"));
                Text = top->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit"));
            }
        }
        if (!List || !Text)
            throw std::runtime_error("no names list or text view");
        QCoreApplication::processEvents();
    }

    QPoint FirstName() const { return List->visualRect(List->model()->index(0, 0)).center(); }
};

void SetTextCounters(benchmark::State& state, const std::string& text) {
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1 << 20);
    state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}

// One of the window's widgets alone, with the window's font and size, and nothing of the
// program behind it.
template <class View> std::unique_ptr<View> LikeTheWindows(View* Window::*widget) {
    const Window window;
    const QWidget& original = *(window.*widget);
    auto view = std::make_unique<View>();
    view->setFont(original.font());
    view->resize(original.size());
    view->show();
    QCoreApplication::processEvents();
    return view;
}

// The main window with its file open and the first form selected.
std::unique_ptr<Window> WindowWithFormSelected(const std::string& path) {
    auto window = std::make_unique<Window>();
    window->Form->OpenResourceFile(path);
    Show(*window->List);
    QTest::mouseClick(window->List->viewport(), Qt::LeftButton, {}, window->FirstName());
    return window;
}

void ShowForm(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> form = FormWithTextOf(megabytes << 20);
    const TempFile file("form-" + std::to_string(megabytes) + "mb.dll");
    PeWriter().Add(10, "BIGFORM", 0, form).Build().SaveTo(file.Path());

    std::unique_ptr<Window> window;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        window = WindowWithFormSelected(file.Path());
        state.ResumeTiming();

        QTest::mouseDClick(window->List->viewport(), Qt::LeftButton, {}, window->FirstName());
        Show(*window->Text);
    }

    const std::string text = TextOf(form);
    if (window->Text->document()->characterCount() < static_cast<int>(text.size() * 9 / 10))
        state.SkipWithError("the text view does not hold the form text");
    SetTextCounters(state, text);
}

void ShowFormBaseline(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const std::string text = TextOf(FormWithTextOf(megabytes << 20));
    // The text in the same paragraphs of lines as the window's text view makes of it.
    const QString shown = QStringFrom1252(text, TextViewLinesPerBlock);
    std::unique_ptr<QPlainTextEdit> view;
    for (auto _ : state) {
        state.PauseTiming();
        view.reset();
        view = LikeTheWindows(&Window::Text);
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        state.ResumeTiming();

        view->setPlainText(shown);
        Show(*view);
    }
    SetTextCounters(state, text);
}

// Whether a widget of a form window's preview has been painted.
class TPreviewPaintWatch final : public QObject {
public:
    explicit TPreviewPaintWatch(const TFormWindow& window) : FWindow(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && FWindow.Preview())
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && FWindow.Preview()->isAncestorOf(widget))
                Painted = true;
        return false;
    }
    bool Painted = false;

private:
    const TFormWindow& FWindow;
};

TFormWindow* FormWindowOf(const Window& window) {
    return QtWindowOf(*window.Form)->findChild<TFormWindow*>();
}

// From "Open in a window" to the form text painted in the window's text view; with ready, on
// until its outline is there and its preview painted too, noting the longest turn of the event
// loop after the text was painted.
void OpenInAWindow(benchmark::State& state, const std::vector<std::uint8_t>& form, bool ready) {
    const TempFile file("window-form-" + std::to_string(form.size()) + ".dll");
    PeWriter().Add(10, "BIGFORM", 0, form).Build().SaveTo(file.Path());

    std::unique_ptr<Window> window;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        window = WindowWithFormSelected(file.Path());
        EnableFormWindows(*window->Form);
        state.ResumeTiming();

        window->Form->FormWindowMenuItemClick(nullptr);
        TFormWindow* formWindow = FormWindowOf(*window);
        Show(*formWindow->findChild<QPlainTextEdit*>(QStringLiteral("FormText"))->viewport());
        // On until the preview is painted: made, its widgets polished, laid out and drawn.
        std::optional<TPreviewPaintWatch> preview;
        if (ready)
            preview.emplace(*formWindow);
        while (preview && !preview->Painted) {
            const auto start = std::chrono::steady_clock::now();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
        }
    }
    const std::string text = TextOf(form);
    if (FormWindowOf(*window)->Text() != text)
        state.SkipWithError("the window does not hold the form text");
    SetTextCounters(state, text);
    if (ready)
        state.counters["longest_step_ms"] = longest;
}

std::vector<std::uint8_t> FormOfTextMegabytes(const benchmark::State& state) {
    return FormWithTextOf(static_cast<std::size_t>(state.range(0)) << 20);
}

// A form of many objects with a property each, all children of the form.
std::vector<std::uint8_t> FormOfManyObjects(int count) {
    FormStreamWriter w;
    w.Signature().Object("TForm1", "Form1").Property("ClientWidth").Int(800).EndList();
    for (int i = 0; i < count; ++i)
        w.Object("TButton", "Button" + std::to_string(i))
            .Property("Left")
            .Int(i % 700)
            .Property("Top")
            .Int(i % 500)
            .EndList()
            .EndList();
    w.EndList();
    return w.Bytes();
}

void FormWindowShow(benchmark::State& state) {
    OpenInAWindow(state, FormOfTextMegabytes(state), false);
}

void FormWindowReady(benchmark::State& state) {
    OpenInAWindow(state, FormOfTextMegabytes(state), true);
}

void FormWindowOfManyObjectsReady(benchmark::State& state) {
    OpenInAWindow(state, FormOfManyObjects(static_cast<int>(state.range(0))), true);
}

// The layout that the preview's picture budget is for: 80 pictures of 4,096 x 4,096 pixels.
void FormWindowOfPicturesReady(benchmark::State& state) {
    OpenInAWindow(state, test::ManyPicturesForm(80, test::LargeOneBitPng(MaxPictureSide)), true);
}

// The bare text view of the form window's kind (unwrapped, fixed font, its size), given the same
// text in the same paragraphs of lines.
void FormWindowBaseline(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> form = FormWithTextOf(megabytes << 20);
    const std::string text = TextOf(form);
    const QString shown = QStringFrom1252(text, TextViewLinesPerBlock);
    QSize size;
    {
        const TFormWindow sized("bench.dll", "BIGFORM", FormOfComponents(1));
        size = sized.findChild<QPlainTextEdit*>(QStringLiteral("FormText"))->size();
    }
    std::unique_ptr<QPlainTextEdit> view;
    for (auto _ : state) {
        state.PauseTiming();
        view = std::make_unique<QPlainTextEdit>();
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->resize(size);
        view->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        view->setPlainText(shown);
        Show(*view);
    }
    SetTextCounters(state, text);
}

// A form whose text holds one line of a million names, beside the same names one a line: the
// form window from "Open in a window" to its outline and preview there, and a step of the
// keyboard in its text (a line down and up again, each shown) with the cursor on the long
// line's first row, or on the first of the short lines.
std::vector<std::uint8_t> FormOfOneLongLine(const benchmark::State& state) {
    return test::LongLineForm(1000000, state.range(0) != 0);
}

void FormWindowOfOneLongLineReady(benchmark::State& state) {
    OpenInAWindow(state, FormOfOneLongLine(state), true);
}

void FormWindowOfOneLongLineKeys(benchmark::State& state) {
    const std::vector<std::uint8_t> form = FormOfOneLongLine(state);
    TFormWindow window("bench.dll", "LINEFORM", form);
    window.show();
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("FormText"));
    Show(*text->viewport());
    while (!window.Ready())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const std::string_view shown = window.Text();
    const std::size_t names = shown.find("Member0");
    window.GoToLine(static_cast<int>(window.Index()->LineOfOffset(names)) + 1);
    Show(*text->viewport());
    for (auto _ : state) {
        QTest::keyClick(text, Qt::Key_Down);
        Show(*text->viewport());
        QTest::keyClick(text, Qt::Key_Up);
        Show(*text->viewport());
    }
    if (window.Index()->LineOfCharacter(static_cast<std::size_t>(text->textCursor().position())) !=
        window.Index()->LineOfOffset(names))
        state.SkipWithError("the cursor left the line it stepped from");
    SetTextCounters(state, std::string(shown));
}

// The longest step of the form window after its text is painted: its preview made, at most
// MaxPreviewObjects components of a form of 100,000, from a tree read before the timing.
void FormWindowPreviewOfManyObjects(benchmark::State& state) {
    const TFormDocument tree = ReadPreviewTree(FormOfManyObjects(100000));
    for (auto _ : state) {
        auto preview = std::make_unique<TPreviewWindow>(tree);
        benchmark::DoNotOptimize(preview.get());
        state.PauseTiming();
        preview.reset();
        state.ResumeTiming();
    }
    state.counters["components"] = MaxPreviewObjects;
}

// The name of each of the many forms, as bench/MakeManyForms.cpp writes them.
std::string ManyFormsName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "TFORM%05d", i);
    return name;
}

std::string FileOfManyForms(const TempFile& file) {
    PeWriter writer;
    writer.Pe32Plus();
    for (int i = 0; i < ManyForms; ++i) {
        FormStreamWriter form;
        form.Signature().Object("TForm", "Form" + std::to_string(i));
        form.Property("Tag").Int(i).EndList().EndList();
        writer.Add(10, ManyFormsName(i).c_str(), 0, form.Bytes());
    }
    writer.Build().SaveTo(file.Path());
    return file.Path();
}

void OpenAndList(benchmark::State& state) {
    const TempFile file("many-forms.dll");
    const std::string path = FileOfManyForms(file);
    std::unique_ptr<Window> window;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        window = std::make_unique<Window>();
        state.ResumeTiming();

        window->Form->OpenResourceFile(path);
        Show(*window->List);
    }
    if (window->List->model()->rowCount() != ManyForms)
        state.SkipWithError("the list does not hold every name");
}

// The module code alone: open the file and read every name, with no window.
void OpenAndListModuleOnly(benchmark::State& state) {
    const TempFile file("many-forms.dll");
    const std::string path = FileOfManyForms(file);
    std::vector<std::string> names;
    for (auto _ : state) {
        std::uint32_t error = 0;
        auto module = ResourceModule::Load(path, error);
        names.clear();
        module->EnumNames(
            ResourceId::FromNumber(10),
            [](const ResourceModule&, const ResourceId&, const ResourceId& name, void* context) {
                static_cast<std::vector<std::string>*>(context)->push_back(ResourceIdToText(name));
                return true;
            },
            &names);
        benchmark::DoNotOptimize(names.data());
    }
    if (names.size() != ManyForms)
        state.SkipWithError("not every name read");
}

void OpenAndListBaseline(benchmark::State& state) {
    QStringList names;
    for (int i = 0; i < ManyForms; ++i)
        names.append(QString::fromStdString(ManyFormsName(i)));
    std::unique_ptr<QListView> view;
    std::unique_ptr<QStringListModel> model;
    for (auto _ : state) {
        state.PauseTiming();
        view.reset();
        view = LikeTheWindows(&Window::List);
        view->setUniformItemSizes(true);
        model = std::make_unique<QStringListModel>();
        view->setModel(model.get());
        state.ResumeTiming();

        model->setStringList(names);
        Show(*view);
    }
}

BENCHMARK(ShowForm)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShowFormBaseline)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FormWindowShow)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FormWindowReady)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FormWindowOfManyObjectsReady)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FormWindowOfPicturesReady)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FormWindowOfOneLongLineReady)
    ->ArgName("short_lines")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FormWindowOfOneLongLineKeys)
    ->ArgName("short_lines")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FormWindowBaseline)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FormWindowPreviewOfManyObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenAndList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenAndListModuleOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenAndListBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return vorlith::bench::RunOffscreenBenchmarks(argc, argv, [] {
        struct Application {
            TQtWidgetSet WidgetSet;
            TApplication Object{WidgetSet};
        };
        return std::make_unique<Application>();
    });
}
