// The plot window fed by a board at the end of a pseudo-terminal.
#include <qcustomplot.h>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "App.h"
#include "BoardFolder.h"
#include "BoardSend.h"
#include "TerminalProbe.h"
#include "TerminalRun.h"
#include "plot/PlotForm.h"
#include "settings/Global.h"
#include "terminal/Debug.h"
#include "terminal/KeyMap.h"
#include "ui/FileDialog.h"

class PlotTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TBoardFolder> Here;
    TPtyBoard* Board = nullptr;
    TBoxLog Log;

    static TPlotForm* Plot() { return FormProbe().PlotForm(); }
    // Sends Bytes and waits until the terminal has taken all of them.
    void Send(const std::string& Bytes) { SendToTerminal(*Board, Bytes); }
    void OpenPlot() {
        FormProbe().Keeper().PlotAction->trigger();
        QVERIFY(Plot() && Plot()->isVisible());
    }
    // The three series of a weather board, Lines of them, line I holding I, -I and I/2.
    void SendWeather(int From, int To) {
        std::string Text;
        for (int I = From; I <= To; ++I)
            Text += "temp:" + std::to_string(I) + ",hum:" + std::to_string(-I) +
                    "\tpress=" + std::to_string(I / 2.0) + "\r\n";
        Send(Text);
    }
    // What graph Index holds, as (x, y).
    static QList<QPointF> Points(int Index) {
        QList<QPointF> Out;
        if (Index >= Plot()->GraphCount()) return Out;
        const auto Data = Plot()->Graph(Index)->data();
        for (auto It = Data->constBegin(); It != Data->constEnd(); ++It)
            Out.push_back({It->key, It->value});
        return Out;
    }
    static QStringList LegendNames() {
        QStringList Names;
        QCPLegend* Legend = Plot()->Plot->legend;
        for (int I = 0; I < Legend->itemCount(); ++I)
            Names << qobject_cast<QCPPlottableLegendItem*>(Legend->item(I))->plottable()->name();
        return Names;
    }
    static void ClickLegend(int Index) {
        const QRect Item = Plot()->Plot->legend->item(Index)->rect();
        QTest::mouseClick(Plot()->Plot, Qt::LeftButton, {}, Item.center());
    }
    static void SaveTo(const QString& Path) {
        ui::SetSaveFileHandler([Path](const ui::TSaveFileRequest&) {
            return std::optional<ui::TSaveFileChoice>({Path.toStdString(), 0});
        });
    }
    static QByteArray FileBytes(const QString& Path) {
        QFile File(Path);
        File.open(QIODevice::ReadOnly);
        return File.readAll();
    }
    // Pixels of the plot area, outside its legend, near Colour.
    static int PixelsOf(const QImage& Picture, QRgb Colour) {
        const QRect Area = Plot()->Plot->axisRect()->rect();
        const QRect Legend = Plot()->Plot->legend->outerRect();
        int Count = 0;
        for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
            for (int X = Area.left(); X <= Area.right(); ++X) {
                if (Legend.contains(X, Y)) continue;
                const QRgb P = Picture.pixel(X, Y);
                if (std::abs(qRed(P) - qRed(Colour)) + std::abs(qGreen(P) - qGreen(Colour)) +
                        std::abs(qBlue(P) - qBlue(Colour)) <
                    40)
                    ++Count;
            }
        return Count;
    }

private slots:
    void init() {
        Here = std::make_unique<TBoardFolder>();
        Board = Here->Board.get();
        Log.Clear();
        StartTerminal([] { Settings[siDebugComPort].SetStrValue("COM20"); },
                      [this] { Log.Install(); });
        QTRY_VERIFY(DebugForm->ThreadRunning());
    }
    void cleanup() {
        StopTerminal();
        ui::SetSaveFileHandler({});
        Here.reset();
    }

    void linesFromTheBoardAreSeriesNamedByTheirLabels() {
        OpenPlot();
        SendWeather(1, 3);
        QTRY_COMPARE(Plot()->GraphCount(), 3);
        QTRY_COMPARE(Points(2).size(), qsizetype(3));
        QCOMPARE(LegendNames(), QStringList({"temp", "hum", "press"}));
        QCOMPARE(Points(0), QList<QPointF>({{1, 1}, {2, 2}, {3, 3}}));
        QCOMPARE(Points(1), QList<QPointF>({{1, -1}, {2, -2}, {3, -3}}));
        QCOMPARE(Points(2), QList<QPointF>({{1, 0.5}, {2, 1}, {3, 1.5}}));
        QVERIFY(Log.Boxes.empty());
    }

    void unlabelledNumbersAreNumberedAndJunkIsSkipped() {
        OpenPlot();
        Send("booting...\r\n512 498,1023\r\nerr 7 x\n-1.5e2,  +3E1 , 0\n");
        QTRY_COMPARE(Plot()->GraphCount(), 3);
        QTRY_COMPARE(Points(2).size(), qsizetype(2));
        QCOMPARE(LegendNames(), QStringList({"value 1", "value 2", "value 3"}));
        QCOMPARE(Points(0), QList<QPointF>({{1, 512}, {2, 7}, {3, -150}}));
        QCOMPARE(Points(1), QList<QPointF>({{1, 498}, {3, 30}}));
    }

    // Typing with echo on shows in the pane, but it is no part of the board's lines.
    void theEchoOfTypedKeysIsNotPlotted() {
        Settings[siEchoOn].BoolValue = true;
        OpenPlot();
        Send("temp:1");
        QVERIFY(DebugForm->TransmitterKeyPress("9"));
        QVERIFY(DebugForm->TransmitterKeyPress("\n"));
        Send(",hum:2\n");
        QTRY_COMPARE(Plot()->GraphCount(), 2);
        QTRY_COMPARE(Points(1).size(), qsizetype(1));
        QCOMPARE(Points(0), QList<QPointF>({{1, 1}}));
        QCOMPARE(Plot()->Data().LineCount(), uint64_t(1));
    }

    void f6OpensThePlotAlsoWithoutAPort() {
        DebugForm->DComPort->setCurrentIndex(0);
        DebugForm->DComPortChange();
        QTRY_VERIFY(!DebugForm->ThreadRunning());
        DebugForm->ClearButton->setFocus();
        QKeyEvent Down(QEvent::KeyPress, Qt::Key_F6, {});
        QApplication::sendEvent(QApplication::focusWidget(), &Down);
        QVERIFY(Plot() && Plot()->isVisible());
        QCOMPARE(VirtualKeyOf(Down), VK_F6);
    }

    void nothingIsParsedWhileThePlotIsClosed() {
        OpenPlot();
        SendWeather(1, 2);
        QTRY_COMPARE(Plot()->Data().LineCount(), uint64_t(2));
        Plot()->close();
        SendWeather(3, 9);
        QCOMPARE(Plot()->Data().LineCount(), uint64_t(2));
        // Opened again, it plots what comes from then on.
        OpenPlot();
        QCOMPARE(Plot()->GraphCount(), 0);
        SendWeather(10, 10);
        QTRY_COMPARE(Plot()->GraphCount(), 3);
        QTRY_COMPARE(Points(0), QList<QPointF>({{1, 10}}));
    }

    void aClickOnTheLegendHidesAndShowsASeries() {
        OpenPlot();
        SendWeather(1, 20);
        QTRY_COMPARE(Points(2).size(), qsizetype(20));
        Plot()->Redraw();
        ClickLegend(1);
        QVERIFY(!Plot()->SeriesShown(1));
        QVERIFY(Plot()->SeriesShown(0) && Plot()->SeriesShown(2));
        // The y axis scales to what is shown: temp and press are never below 0.
        QVERIFY(Plot()->Plot->yAxis->range().lower > -2);
        QVERIFY(!Plot()->ValuesAt(5).contains("hum"));
        QCOMPARE(Plot()->ValuesAt(5), QString("sample 5\ntemp: 5\npress: 2.5"));
        ClickLegend(1);
        QVERIFY(Plot()->SeriesShown(1));
        QVERIFY(Plot()->Plot->yAxis->range().lower < -20);
        QCOMPARE(Plot()->ValuesAt(5.4), QString("sample 5\ntemp: 5\nhum: -5\npress: 2.5"));
    }

    void theExportsHoldWhatIsShown() {
        OpenPlot();
        Plot()->SamplesEdit->setValue(50);
        SendWeather(1, 60);
        QTRY_COMPARE(Plot()->Data().LineCount(), uint64_t(60));
        Plot()->Redraw();
        ClickLegend(1);
        const QString Csv = Here->Dir.path() + "/shown.csv";
        SaveTo(Csv);
        Plot()->SaveCsvButton->click();
        const QStringList Rows = QString::fromLatin1(FileBytes(Csv)).split("\r\n");
        QCOMPARE(Rows.size(), 1 + 50 + 1);
        QCOMPARE(Rows[0], QString("sample,temp,press"));
        QCOMPARE(Rows[1], QString("11,11,5.5"));
        QCOMPARE(Rows[50], QString("60,60,30"));
        QCOMPARE(Rows[51], QString());

        const QString Png = Here->Dir.path() + "/shown";
        SaveTo(Png);
        Plot()->SavePngButton->click();
        const QImage Picture(Png + ".png");
        QCOMPARE(Picture.size(), Plot()->Plot->size() * Plot()->Plot->devicePixelRatio());
        QVERIFY(PixelsOf(Picture, 0x1f77b4) > 20);  // temp
        QVERIFY(PixelsOf(Picture, 0x2ca02c) > 20);  // press
        QCOMPARE(PixelsOf(Picture, 0xd62728), 0);   // hum, hidden
        QVERIFY(Log.Boxes.empty());
    }

    void pauseHoldsThePictureWhileTheLinesAreKept() {
        OpenPlot();
        SendWeather(1, 5);
        QTRY_COMPARE(Points(0).size(), qsizetype(5));
        Plot()->PauseButtonClick();
        QCOMPARE(Plot()->PauseButton->text(), QString("Resume"));
        SendWeather(6, 9);
        QTRY_COMPARE(Plot()->Data().LineCount(), uint64_t(9));
        Plot()->Redraw();
        QCOMPARE(Points(0).size(), qsizetype(5));
        Plot()->PauseButtonClick();
        QCOMPARE(Points(0).size(), qsizetype(9));
        QCOMPARE(Points(0).back(), QPointF(9, 9));
    }

    void theTimeAxisPlacesLinesByTheirArrival() {
        OpenPlot();
        Plot()->XAxisList->setCurrentIndex(1);
        emit Plot()->XAxisList->activated(1);
        SendWeather(1, 1);
        QTRY_COMPARE(Points(0).size(), qsizetype(1));
        QTRY_VERIFY(Plot()->Data().LineCount() == 1);
        SendWeather(2, 2);
        QTRY_COMPARE(Points(0).size(), qsizetype(2));
        QVERIFY(Points(0)[1].x() > Points(0)[0].x());
        QCOMPARE(Plot()->Plot->xAxis->label(), QString("time (s)"));
    }

    void itsSettingsAreStoredAndComeBack() {
        OpenPlot();
        Plot()->SamplesEdit->setValue(2000);
        Plot()->XAxisList->setCurrentIndex(1);
        emit Plot()->XAxisList->activated(1);
        Plot()->RangeLowEdit->setText("-5");
        Plot()->RangeHighEdit->setText("1023.5");
        Plot()->FixedRangeBox->click();
        QVERIFY(SettingsChanged);
        QCOMPARE(Settings[siPlotSamples].StrValue, std::string("2000"));
        QCOMPARE(Settings[siPlotXAxis].StrValue, std::string("Time"));
        QCOMPARE(Settings[siPlotRange].StrValue, std::string("-5,1023.5"));
        QCOMPARE(Plot()->Plot->yAxis->range().lower, -5.0);
        QCOMPARE(Plot()->Plot->yAxis->range().upper, 1023.5);
        Plot()->move(Plot()->pos() + QPoint(15, 25));
        Plot()->close();
        QCOMPARE(GetPlacementField(Settings[siPlotPos].StrValue, 2), 1);

        TPlotForm Again(DebugForm);
        QCOMPARE(Again.SamplesEdit->value(), 2000);
        QCOMPARE(Again.XAxisList->currentText(), QString("Time"));
        QVERIFY(Again.FixedRangeBox->isChecked());
        QCOMPARE(Again.RangeHighEdit->text(), QString("1023.5"));
        QCOMPARE(Again.Data().Samples(), 2000);

        // A range that is none goes back to scaling.
        Again.RangeHighEdit->setText("-9");
        emit Again.RangeHighEdit->editingFinished();
        QVERIFY(!Again.FixedRangeBox->isChecked());
        QCOMPARE(Settings[siPlotRange].StrValue, std::string());
    }
};

QTEST_MAIN(PlotTest)
#include "PlotTest.moc"
