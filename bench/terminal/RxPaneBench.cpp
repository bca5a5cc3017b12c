// One full repaint of a maximised receive pane (1920 x 1080) into an offscreen image, every
// row full of text and a third of them selected: the work of one frame while data arrives.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>

#include "receive/RxScreen.h"
#include "settings/Global.h"
#include "terminal/RxPane.h"

namespace {

class TPaneSize : public TRxView {
public:
    int Rows = 0, Cols = 0;
    int VisibleRows() const override { return Rows; }
    int VisibleCols() const override { return Cols; }
    void SetVScroll(int, int, int) override {}
    void SetHScroll(int, int, int) override {}
    void DrawRxLines() override {}
    void Bell() override {}
};

void FullRepaint(benchmark::State& State) {
    const int FontSize = static_cast<int>(State.range(0));
    constexpr int Width = 1920, Height = 1080, BarSize = 16;
    QFont Font("Courier New");
    Font.setPointSize(FontSize);
    const QFontMetrics Metrics(Font);
    const int RowHeight = Metrics.height(), CharWidth = Metrics.horizontalAdvance("M");

    TPaneSize Size;
    Size.Rows = (Height - 1 - BarSize - 3) / RowHeight;
    Size.Cols = (Width - 1 - BarSize - 4) / CharWidth;
    TRxScreen Screen(Size);
    Screen.ApplyLayout();
    std::string Text;
    for (int Row = 0; Row < Size.Rows; ++Row)
        for (int Col = 0; Col < 128; ++Col) Text += static_cast<char>(33 + (Row * 7 + Col) % 94);
    Settings[siDebugWrap].SetStrValue("Page");
    Settings[siDebugWidth].SetStrValue("128");
    Screen.TakeSettings();
    for (size_t At = 0; At < Text.size(); At += 2048)
        Screen.InterpretRxData(reinterpret_cast<const uint8_t*>(Text.data()) + At,
                               static_cast<int>(std::min<size_t>(2048, Text.size() - At)));
    Screen.ScrollRows(-Size.Rows);
    Screen.SelStart = {20, Size.Rows / 3};
    Screen.SelEnd = {60, 2 * Size.Rows / 3};

    TRxPane Pane(Screen, nullptr);
    Pane.resize(Width, Height);
    Pane.setFont(Font);
    Pane.SetCellSize(RowHeight, CharWidth);
    QImage Image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        QPainter Painter(&Image);
        Pane.Paint(Painter);
        Painter.end();
        benchmark::DoNotOptimize(Image.constBits());
    }
    State.counters["rows"] = Size.Rows;
    State.counters["glyphs"] = static_cast<double>(Size.Rows) * std::min(Size.Cols, 128);
}
BENCHMARK(FullRepaint)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ResetSettingsToDefaults();
    QApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
