// What the user waits for when a form is previewed, on Qt's offscreen platform: from the form's
// bytes to its preview window painted, for a form of 1,000 components of eight kinds; beside
// what Qt alone takes to make, show and paint the same widgets with the same places and texts
// in a window of the same size, measured in the same run. And the reading alone, beside the
// conversion of the same stream to text, and the scene alone. And the two layouts that the
// preview's budgets are for: 80 pictures of 4,096 x 4,096 pixels, and 3,000 buttons of that size.
#include "OffscreenBenchmarks.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "preview/Pictures.h"
#include "preview/Preview.h"
#include "preview/PreviewTree.h"
#include "ui/qt/QtWidgets.h"
#include "writers/FormShapes.h"
#include "writers/FormStreamWriter.h"
#include "writers/SavedImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vorlith;
using vorlith::test::FormStreamWriter;

constexpr const char* Kinds[] = {"TLabel",       "TButton",   "TEdit",  "TCheckBox",
                                 "TSpeedButton", "TComboBox", "TPanel", "TListBox"};
constexpr int Columns = 40;

std::vector<std::uint8_t> Glyph() {
    FormStreamWriter w;
    const std::uint32_t stride = 16 * 3;
    w.Le(54 + stride * 16, 4).Raw("BM").Le(54 + stride * 16, 4).Le(0, 4).Le(54, 4);
    w.Le(40, 4).Le(16, 4).Le(16, 4).Le(1, 2).Le(24, 2).Le(0, 4).Le(stride * 16, 4);
    w.Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 4);
    for (int i = 0; i < 16 * 16; ++i)
        w.Byte(static_cast<std::uint8_t>(i)).Byte(0x80).Byte(static_cast<std::uint8_t>(255 - i));
    return w.Bytes();
}

std::string Numbered(const char* prefix, int i) {
    std::string text = prefix;
    text += std::to_string(i);
    return text;
}

QRect PlaceOf(int i) {
    return {8 + i % Columns * 30, 8 + i / Columns * 32, 28, 22};
}

std::vector<std::uint8_t> FormOfComponents(int count) {
    const std::vector<std::uint8_t> glyph = Glyph();
    FormStreamWriter w;
    w.Signature().Object("TBigForm", "BigForm");
    w.Property("Caption").Str("A thousand components");
    w.Property("ClientWidth")
        .Int(8 + Columns * 30)
        .Property("ClientHeight")
        .Int(8 + (count / Columns + 1) * 32);
    w.EndList();
    for (int i = 0; i < count; ++i) {
        const char* kind = Kinds[i % std::size(Kinds)];
        const QRect place = PlaceOf(i);
        w.Object(kind, Numbered(kind, i));
        w.Property("Left").Int(place.left()).Property("Top").Int(place.top());
        w.Property("Width").Int(place.width()).Property("Height").Int(place.height());
        w.Property("Caption").Str(Numbered("C", i)).Property("Text").Str(Numbered("T", i));
        w.Property("AutoSize").Bool(false).Property("TabOrder").Int(i);
        w.Property("Items.Strings").BeginList().Str("one").Str("two").EndList();
        if (i % std::size(Kinds) == 4)
            w.Property("Glyph.Data").BinaryValue(glyph);
        w.Property("OnClick").Identifier("ComponentClick");
        w.EndList().EndList();
    }
    w.EndList();
    return w.Bytes();
}

void Paint(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
}

// Each iteration previews the form and paints it; the previous preview is destroyed untimed.
void TimePreviews(benchmark::State& state, const std::vector<std::uint8_t>& form) {
    std::unique_ptr<TPreviewWindow> window;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
        window = MakePreview(form, QStringLiteral("BIGFORM"));
        Paint(*window);
    }
    state.counters["stream_kB"] = static_cast<double>(form.size()) / 1024;
}

void PreviewForm(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TimePreviews(state, FormOfComponents(count));
    state.counters["components"] = count;
}

// The same widgets made by hand: each kind's Qt widget at its place with its text, the list
// boxes' items and the speed buttons' glyphs decoded, in a client area of the same size and
// the same font.
void PreviewFormBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> glyphData = Glyph();
    std::unique_ptr<QWidget> window;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
        window = std::make_unique<QWidget>();
        window->setFont(QtFontOf(TFont{})); // the form's font, as the preview gives it
        auto* client = new QWidget(window.get());
        client->setFixedSize(8 + Columns * 30, 8 + (count / Columns + 1) * 32);
        window->resize(client->size());
        std::vector<QWidget*> widgets;
        for (int i = 0; i < count; ++i) {
            const QString caption = QStringLiteral("C%1").arg(i);
            const QString text = QStringLiteral("T%1").arg(i);
            QWidget* widget = nullptr;
            switch (i % std::size(Kinds)) {
            case 0: {
                auto* label = new QtCaptionWidget(client, true, Qt::AlignLeft | Qt::AlignTop);
                label->SetText(caption);
                widget = label;
                break;
            }
            case 1:
                widget = new QPushButton(caption, client);
                break;
            case 2:
                widget = new QLineEdit(text, client);
                break;
            case 3:
                widget = new QCheckBox(caption, client);
                break;
            case 4: {
                auto* button = new QToolButton(client);
                button->setText(caption);
                button->setIcon(QIcon(QPixmap::fromImage(
                    TransparentGlyph(ReadPicture({glyphData.data(), glyphData.size()})))));
                widget = button;
                break;
            }
            case 5: {
                auto* combo = new QComboBox(client);
                combo->addItems({"one", "two"});
                combo->setEditable(true);
                combo->setEditText(text);
                widget = combo;
                break;
            }
            case 6: {
                auto* panel = MakePanelWidget(client, true, taCenter, bvRaised, bvNone);
                panel->SetText(caption);
                widget = panel;
                break;
            }
            default: {
                auto* list = new QtListView(
                    client, [] {}, [] {});
                auto* model = new QtListModel(list, 13);
                model->Add("one");
                model->Add("two");
                list->setModel(model);
                SetUpAsListBox(*list, false);
                widget = list;
                break;
            }
            }
            widgets.push_back(widget);
        }
        // Placed once all are made, as the preview places a parent's controls.
        for (int i = 0; i < count; ++i)
            widgets[static_cast<std::size_t>(i)]->setGeometry(PlaceOf(i));
        Paint(*window);
    }
    state.counters["components"] = count;
}

// A hostile layout from its bytes to its preview painted: range 0 the pictures, 1 the buttons.
void PreviewHostileForm(benchmark::State& state) {
    const std::vector<std::uint8_t> form =
        state.range(0) == 0
            ? vorlith::test::ManyPicturesForm(80, vorlith::test::LargeOneBitPng(MaxPictureSide))
            : vorlith::test::ManyButtonsForm(3000);
    TimePreviews(state, form);
}

// The reading alone, into the tree that the preview draws, beside the conversion of the same
// stream to its form text: both walk every byte of it with the same reader.
void ReadTree(benchmark::State& state) {
    const std::vector<std::uint8_t> form = FormOfComponents(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPreviewTree(form));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * form.size()));
}

void ReadTreeBaseline(benchmark::State& state) {
    const std::vector<std::uint8_t> form = FormOfComponents(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TMemoryStream input(form);
        TMemoryStream output;
        FormStreamToText(input, output);
        benchmark::DoNotOptimize(output.Size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * form.size()));
}

// The scene of the tree alone, with Qt's measure of texts and parts: what the preview decides
// before it makes a widget, beside the reading of the same stream (ReadTree).
void BuildScene(benchmark::State& state) {
    const TFormDocument tree = ReadPreviewTree(FormOfComponents(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(QtPreviewScene(tree));
}

BENCHMARK(PreviewForm)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PreviewFormBaseline)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PreviewHostileForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadTree)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTreeBaseline)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildScene)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return vorlith::bench::RunOffscreenBenchmarks(argc, argv, [] { return 0; });
}
