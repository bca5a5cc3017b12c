// The plot window drawing three labelled series that a pty board prints, saved as a picture
// for the README. Not a test.
//   plot_shot picture.png
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "App.h"
#include "BoardFolder.h"
#include "plot/PlotForm.h"
#include "settings/Global.h"
#include "DebugFormProbe.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: plot_shot picture.png\n");
        return 2;
    }
    TBoardFolder Here;
    StartModules();
    QApplication Application(argc, argv);
    Settings[siDebugComPort].SetStrValue("COM20");
    Settings[siAutoDisable].BoolValue = false;
    CreateWindows();
    DebugForm->FormShow();
    FormProbe().Keeper().PlotAction->trigger();
    TPlotForm* Plot = FormProbe().PlotForm();
    Plot->resize(860, 420);
    // A weather board, 50 lines a second: temperature, humidity and light.
    int Line = 0;
    QTimer Board;
    QObject::connect(&Board, &QTimer::timeout, [&] {
        const double T = Line++ / 50.0;
        char Text[120];
        std::snprintf(Text, sizeof Text, "temp:%.2f,hum:%.1f,light:%.1f\r\n",
                      21 + 2.5 * std::sin(T / 1.3) + 0.3 * std::sin(T * 7),
                      45 + 8 * std::cos(T / 2.1), 30 + 12 * std::sin(T / 0.9) * std::sin(T / 4));
        Here.Board->Send(Text);
        if (Line == 420) {
            QTimer::singleShot(300, [&] {
                Plot->grab().save(QString::fromLocal8Bit(argv[1]));
                Application.quit();
            });
        }
    });
    Board.start(20);
    const int Result = Application.exec();
    DebugForm->close();
    DestroyWindows();
    StopModules();
    return Result;
}
