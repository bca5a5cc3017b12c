#include "plot/PlotForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "boxes/MessageBox.h"
#include "serial/Serial.h"
#include "settings/Global.h"
#include "ui/FileDialog.h"
#include "ui/STRegistry.h"

// Last: on Windows it brings in the system's headers, whose macros the names above would meet.
#include <qcustomplot.h>

namespace {

// Sixteen colours that stay apart from each other and from the white background.
constexpr std::array<QRgb, MaxPlotSeries> SeriesColors = {
    0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f,
    0xbcbd22, 0x17becf, 0x000080, 0x808000, 0x00a000, 0xff00ff, 0x800000, 0x008080,
};

// Above this many lines a series is drawn without antialiasing, which keeps a frame short.
constexpr int SmoothPointsLimit = 2000;

// The first point among the last N lines.
std::deque<TPlotPoint>::const_iterator FirstShown(const TPlotData& Data, int Index) {
    const auto& Points = Data.Points(Index);
    return std::lower_bound(Points.begin(), Points.end(), Data.FirstShownSample(),
                            [](const TPlotPoint& P, uint64_t Sample) { return P.Sample < Sample; });
}

std::string PathOf(const ui::TSaveFileChoice& Choice, const char* Suffix) {
    const QString Path = QString::fromStdString(Choice.Path);
    return QFileInfo(Path).suffix().isEmpty() ? Choice.Path + Suffix : Choice.Path;
}

}  // namespace

TPlotForm::TPlotForm(QWidget* Owner) : QWidget(Owner, Qt::Window) {
    setObjectName("PlotForm");
    setWindowTitle("Plot");
    Store.SetSamples(ClampPlotSamples(TextToInt(Settings[siPlotSamples].StrValue)));

    SamplesEdit = new QSpinBox(this);
    SamplesEdit->setObjectName("PlotSamples");
    SamplesEdit->setRange(MinPlotSamples, MaxPlotSamples);
    SamplesEdit->setValue(Store.Samples());
    SamplesEdit->setKeyboardTracking(false);
    XAxisList = new QComboBox(this);
    XAxisList->setObjectName("PlotXAxis");
    XAxisList->addItems({"Samples", "Time"});
    XAxisList->setCurrentIndex(Settings[siPlotXAxis].StrValue == "Time" ? 1 : 0);
    FixedRangeBox = new QCheckBox("Fixed y range", this);
    FixedRangeBox->setObjectName("PlotRange");
    RangeLowEdit = new QLineEdit(this);
    RangeLowEdit->setObjectName("PlotRangeLow");
    RangeHighEdit = new QLineEdit(this);
    RangeHighEdit->setObjectName("PlotRangeHigh");
    for (QLineEdit* Edit : {RangeLowEdit, RangeHighEdit})
        Edit->setFixedWidth(Edit->fontMetrics().horizontalAdvance("-100000.00") + 10);
    const auto Range = ReadPlotRange(Settings[siPlotRange].StrValue);
    FixedRangeBox->setChecked(Range.has_value());
    RangeLowEdit->setText(Range ? QString::number(Range->first) : "0");
    RangeHighEdit->setText(Range ? QString::number(Range->second) : "1023");
    PauseButton = new QPushButton("Pause", this);
    PauseButton->setObjectName("PlotPauseButton");
    SavePngButton = new QPushButton("Save PNG...", this);
    SaveCsvButton = new QPushButton("Save CSV...", this);

    Plot = new QCustomPlot(this);
    Plot->setObjectName("PlotView");
    Plot->setMinimumSize(320, 200);
    Plot->legend->setVisible(true);
    Plot->legend->setBrush(QColor(255, 255, 255, 220));
    Plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    Plot->setNoAntialiasingOnDrag(true);

    auto* Controls = new QHBoxLayout;
    Controls->addWidget(new QLabel("Show last", this));
    Controls->addWidget(SamplesEdit);
    Controls->addWidget(new QLabel("lines   X axis:", this));
    Controls->addWidget(XAxisList);
    Controls->addSpacing(8);
    Controls->addWidget(FixedRangeBox);
    Controls->addWidget(RangeLowEdit);
    Controls->addWidget(new QLabel("to", this));
    Controls->addWidget(RangeHighEdit);
    Controls->addStretch(1);
    Controls->addWidget(PauseButton);
    Controls->addWidget(SavePngButton);
    Controls->addWidget(SaveCsvButton);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(6, 6, 6, 6);
    Layout->addLayout(Controls);
    Layout->addWidget(Plot, 1);
    resize(860, 440);

    connect(SamplesEdit, &QSpinBox::valueChanged, this, [this](int N) { SamplesChanged(N); });
    connect(XAxisList, &QComboBox::activated, this, [this](int Index) { XAxisChanged(Index); });
    connect(FixedRangeBox, &QCheckBox::clicked, this, [this] { RangeChanged(); });
    for (QLineEdit* Edit : {RangeLowEdit, RangeHighEdit})
        connect(Edit, &QLineEdit::editingFinished, this, [this] { RangeChanged(); });
    connect(PauseButton, &QPushButton::clicked, this, [this] { PauseButtonClick(); });
    connect(SavePngButton, &QPushButton::clicked, this, [this] { SavePngClick(); });
    connect(SaveCsvButton, &QPushButton::clicked, this, [this] { SaveCsvClick(); });
    connect(Plot, &QCustomPlot::legendClick, this,
            [this](QCPLegend*, QCPAbstractLegendItem* Item, QMouseEvent*) { LegendClick(Item); });
    connect(Plot, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent* Event) { ShowValuesAt(Event->pos()); });

    Parser.OnLine = [this](std::span<const TPlotValue> Values) {
        Store.AddLine(Values, static_cast<double>(Clock.nsecsElapsed()) / 1e9);
        Dirty = true;
    };
    FrameTimer = new QTimer(this);
    FrameTimer->setObjectName("PlotFrameTimer");
    FrameTimer->setInterval(FrameMs);
    connect(FrameTimer, &QTimer::timeout, this, [this] { Frame(); });

    if (GetPlacementField(Settings[siPlotPos].StrValue, 2) != 0) {
        RestoreWindowPlacement(this, siPlotPos);
    } else if (Owner) {
        // Beside the terminal, where both are seen.
        const QRect Terminal = Owner->frameGeometry();
        const TRect Beside =
            FitRectToMonitor({Terminal.right() + 1, Terminal.top(), Terminal.right() + 1 + width(),
                              Terminal.top() + height()});
        move(Beside.Left, Beside.Top);
    }
    ScaleAxes();
}

TPlotForm::~TPlotForm() = default;

TPlotXAxis TPlotForm::Axis() const {
    return XAxisList->currentIndex() == 1 ? TPlotXAxis::Time : TPlotXAxis::Samples;
}

void TPlotForm::Feed(const uint8_t* Data, size_t Count) {
    if (!isVisible()) return;
    Parser.Feed(Data, Count);
}

void TPlotForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // A new plot of what comes from now on.
    Store.Clear();
    Parser.Reset();
    Pushed.clear();
    Plot->clearGraphs();
    Clock.start();
    FrameTimer->start();
    Placed = true;
    Redraw();
}

void TPlotForm::hideEvent(QHideEvent* Event) {
    FrameTimer->stop();
    SaveWindowPlacement(this, siPlotPos);
    QWidget::hideEvent(Event);
}

void TPlotForm::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    if (Placed && isVisible()) SaveWindowPlacement(this, siPlotPos);
}

void TPlotForm::Frame() {
    if (Dirty || NeedsRebuild) Redraw();
}

void TPlotForm::Redraw() {
    if (IsPaused) return;
    AddGraphs();
    PushPoints(NeedsRebuild);
    NeedsRebuild = false;
    Dirty = false;
    ScaleAxes();
    Plot->replot(QCustomPlot::rpImmediateRefresh);
}

void TPlotForm::AddGraphs() {
    while (Plot->graphCount() < Store.SeriesCount()) {
        const int Index = Plot->graphCount();
        QCPGraph* Graph = Plot->addGraph();
        Graph->setName(QString::fromStdString(Store.SeriesName(Index)));
        Graph->setPen(QPen(QColor(SeriesColors[Index])));
        Graph->setAdaptiveSampling(true);
        Pushed.push_back(0);
    }
}

void TPlotForm::PushPoints(bool Rebuild) {
    const TPlotXAxis X = Axis();
    const bool Smooth = Store.Samples() <= SmoothPointsLimit;
    for (int I = 0; I < Store.SeriesCount(); ++I) {
        QCPGraph* Graph = Plot->graph(I);
        Graph->setAntialiased(Smooth);
        const auto& Points = Store.Points(I);
        auto From = FirstShown(Store, I);
        if (!Rebuild && !Graph->data()->isEmpty()) {
            // Only what came since the last frame.
            auto Newer = Points.end();
            while (Newer != From && std::prev(Newer)->Sample > Pushed[I]) --Newer;
            From = Newer;
        } else {
            Graph->data()->clear();
        }
        QVector<double> Keys, Values;
        Keys.reserve(static_cast<int>(Points.end() - From));
        Values.reserve(Keys.capacity());
        for (auto It = From; It != Points.end(); ++It) {
            Keys.push_back(PlotX(*It, X));
            Values.push_back(It->Y);
        }
        Graph->addData(Keys, Values, true);
        if (!Points.empty()) Pushed[I] = Points.back().Sample;
        const auto First = FirstShown(Store, I);
        if (First == Points.end())
            Graph->data()->clear();
        else
            Graph->data()->removeBefore(PlotX(*First, X));
    }
}

void TPlotForm::ScaleAxes() {
    const TPlotXAxis X = Axis();
    if (X == TPlotXAxis::Samples) {
        const double First = static_cast<double>(Store.FirstShownSample());
        Plot->xAxis->setRange(First, First + Store.Samples() - 1);
        Plot->xAxis->setLabel("sample");
    } else {
        double Low = 0, High = 0;
        bool Any = false;
        for (int I = 0; I < Plot->graphCount(); ++I) {
            const auto Data = Plot->graph(I)->data();
            if (Data->isEmpty()) continue;
            Low = Any ? std::min(Low, Data->constBegin()->key) : Data->constBegin()->key;
            High = Any ? std::max(High, (Data->constEnd() - 1)->key) : (Data->constEnd() - 1)->key;
            Any = true;
        }
        Plot->xAxis->setRange(Low, std::max(High, Low + 1));
        Plot->xAxis->setLabel("time (s)");
    }
    const auto Range =
        FixedRangeBox->isChecked() ? ReadPlotRange(Settings[siPlotRange].StrValue) : std::nullopt;
    if (Range) {
        Plot->yAxis->setRange(Range->first, Range->second);
        return;
    }
    bool Found = false;
    QCPRange Values;
    for (int I = 0; I < Plot->graphCount(); ++I) {
        QCPGraph* Graph = Plot->graph(I);
        if (!Graph->visible()) continue;
        bool Has = false;
        const QCPRange R = Graph->getValueRange(Has);
        if (!Has) continue;
        Values =
            Found ? QCPRange(std::min(Values.lower, R.lower), std::max(Values.upper, R.upper)) : R;
        Found = true;
    }
    if (!Found) Values = QCPRange(0, 1);
    const double Margin = Values.size() > 0 ? Values.size() * 0.05 : 0.5;
    Plot->yAxis->setRange(Values.lower - Margin, Values.upper + Margin);
}

void TPlotForm::SamplesChanged(int Samples) {
    Store.SetSamples(Samples);
    Settings[siPlotSamples].SetStrValue(IntToText(Store.Samples()));
    SettingsChanged = true;
    NeedsRebuild = true;
    Redraw();
}

void TPlotForm::XAxisChanged(int Index) {
    Settings[siPlotXAxis].SetStrValue(Index == 1 ? "Time" : "Samples");
    SettingsChanged = true;
    NeedsRebuild = true;
    Redraw();
}

void TPlotForm::RangeChanged() {
    const std::string Text = FixedRangeBox->isChecked()
                                 ? RangeLowEdit->text().trimmed().toStdString() + "," +
                                       RangeHighEdit->text().trimmed().toStdString()
                                 : std::string();
    const auto Range = ReadPlotRange(Text);
    if (FixedRangeBox->isChecked() && !Range) {
        // A range that is none leaves the y axis scaling to what is shown.
        FixedRangeBox->setChecked(false);
        ui::MessageBeep(ui::MbOk);
    }
    const std::string Stored = Range ? PlotRangeText(Range->first, Range->second) : "";
    if (Settings[siPlotRange].StrValue != Stored) {
        Settings[siPlotRange].SetStrValue(Stored);
        SettingsChanged = true;
    }
    ScaleAxes();
    Plot->replot();
}

void TPlotForm::PauseButtonClick() {
    IsPaused = !IsPaused;
    PauseButton->setText(IsPaused ? "Resume" : "Pause");
    if (!IsPaused) {
        // More may have come than a frame can add: the graphs start again from the data.
        NeedsRebuild = true;
        Redraw();
    }
}

int TPlotForm::GraphCount() const {
    return Plot->graphCount();
}
QCPGraph* TPlotForm::Graph(int Index) const {
    return Plot->graph(Index);
}

void TPlotForm::SetSeriesShown(int Index, bool Shown) {
    QCPGraph* Graph = Plot->graph(Index);
    Graph->setVisible(Shown);
    if (QCPPlottableLegendItem* Item = Plot->legend->itemWithPlottable(Graph))
        Item->setTextColor(Shown ? Qt::black : Qt::gray);
    ScaleAxes();
    Plot->replot();
}

bool TPlotForm::SeriesShown(int Index) const {
    return Plot->graph(Index)->visible();
}

void TPlotForm::LegendClick(QCPAbstractLegendItem* Item) {
    auto* Entry = qobject_cast<QCPPlottableLegendItem*>(Item);
    if (!Entry) return;
    for (int I = 0; I < Plot->graphCount(); ++I)
        if (Plot->graph(I) == Entry->plottable()) SetSeriesShown(I, !SeriesShown(I));
}

QString TPlotForm::ValuesAt(double X) const {
    QString Text = Axis() == TPlotXAxis::Samples ? QString("sample %1").arg(std::llround(X))
                                                 : QString("time %1 s").arg(X, 0, 'f', 3);
    for (int I = 0; I < Plot->graphCount(); ++I) {
        QCPGraph* Graph = Plot->graph(I);
        const auto Data = Graph->data();
        if (!Graph->visible() || Data->isEmpty()) continue;
        auto It = Data->findBegin(X, false);
        if (It == Data->constEnd()) --It;
        if (It != Data->constBegin() && std::abs(std::prev(It)->key - X) < std::abs(It->key - X))
            --It;
        Text += QString("\n%1: %2").arg(Graph->name()).arg(It->value);
    }
    return Text;
}

void TPlotForm::ShowValuesAt(const QPoint& Pixel) {
    if (!Plot->axisRect()->rect().contains(Pixel) || Plot->graphCount() == 0) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(Plot->mapToGlobal(Pixel), ValuesAt(Plot->xAxis->pixelToCoord(Pixel.x())),
                       Plot);
}

std::string TPlotForm::ShownCsv() const {
    std::vector<TPlotColumn> Columns;
    for (int I = 0; I < Plot->graphCount(); ++I) {
        QCPGraph* Graph = Plot->graph(I);
        if (!Graph->visible()) continue;
        TPlotColumn Column{Graph->name().toStdString(), {}};
        for (auto It = Graph->data()->constBegin(); It != Graph->data()->constEnd(); ++It)
            Column.Points.emplace_back(It->key, It->value);
        Columns.push_back(std::move(Column));
    }
    return PlotCsv(Axis() == TPlotXAxis::Samples ? "sample" : "time (s)", Columns);
}

void TPlotForm::SavePngClick() {
    const auto Choice = ui::AskSaveFile(
        this, {"Save Plot As", Settings[siLogFolder].StrValue, {"PNG images (*.png)"}, 0, true});
    if (!Choice) return;
    const std::string Path = PathOf(*Choice, ".png");
    QSaveFile File(QString::fromStdString(Path));
    const QPixmap Picture = Plot->toPixmap();
    if (!File.open(QIODevice::WriteOnly) || !Picture.save(&File, "PNG") || !File.commit())
        ShowErrorBox("Could not save " + Path + ": " + File.errorString().toStdString());
}

void TPlotForm::SaveCsvClick() {
    const auto Choice = ui::AskSaveFile(
        this,
        {"Save Plot Data As", Settings[siLogFolder].StrValue, {"CSV files (*.csv)"}, 0, true});
    if (!Choice) return;
    const std::string Path = PathOf(*Choice, ".csv");
    QSaveFile File(QString::fromStdString(Path));
    const std::string Csv = ShownCsv();
    if (!File.open(QIODevice::WriteOnly) ||
        File.write(Csv.data(), static_cast<qint64>(Csv.size())) !=
            static_cast<qint64>(Csv.size()) ||
        !File.commit())
        ShowErrorBox("Could not save " + Path + ": " + File.errorString().toStdString());
}
