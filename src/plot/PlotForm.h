#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plotdata/PlotData.h"
#include "plotdata/PlotLines.h"

class QCheckBox;
class QComboBox;
class QCPAbstractLegendItem;
class QCPGraph;
class QCustomPlot;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The numbers the board prints, drawn as they come: one series per label or column, the last
// N lines of them. It parses only what it is fed while it is shown.
class TPlotForm : public QWidget {
    Q_OBJECT
public:
    explicit TPlotForm(QWidget* Owner);
    ~TPlotForm() override;

    // Received bytes, in the order they came.
    void Feed(const uint8_t* Data, size_t Count);
    static constexpr int FrameMs = 16;

    // What the window shows: the series' names, whether each is shown, and its points.
    int GraphCount() const;
    QCPGraph* Graph(int Index) const;
    void SetSeriesShown(int Index, bool Shown);
    bool SeriesShown(int Index) const;
    // "sample 12" or "time 1.25 s", then "name: value" of every shown series at the sample
    // nearest to X.
    QString ValuesAt(double X) const;
    bool Paused() const { return IsPaused; }
    void PauseButtonClick();
    // The picture and the shown data to the files the user names.
    void SavePngClick();
    void SaveCsvClick();
    // The shown series as CSV.
    std::string ShownCsv() const;
    // Draws what is pending now rather than at the next frame, unless paused.
    void Redraw();
    const TPlotData& Data() const { return Store; }

    QCustomPlot* Plot;
    QSpinBox* SamplesEdit;
    QComboBox* XAxisList;
    QCheckBox* FixedRangeBox;
    QLineEdit* RangeLowEdit;
    QLineEdit* RangeHighEdit;
    QPushButton* PauseButton;
    QPushButton* SavePngButton;
    QPushButton* SaveCsvButton;
    // Draws what came, at most once a frame.
    QTimer* FrameTimer;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;

private:
    void Frame();
    void AddGraphs();
    void PushPoints(bool Rebuild);
    void ScaleAxes();
    void SamplesChanged(int Samples);
    void XAxisChanged(int Index);
    void RangeChanged();
    void LegendClick(QCPAbstractLegendItem* Item);
    void ShowValuesAt(const QPoint& Pixel);
    TPlotXAxis Axis() const;

    TPlotData Store;
    TPlotLineParser Parser;
    QElapsedTimer Clock;
    bool Dirty = false;
    bool NeedsRebuild = false;
    bool IsPaused = false;
    bool Placed = false;
    // The newest line of each series that its graph holds.
    std::vector<uint64_t> Pushed;
};
