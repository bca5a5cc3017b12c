// The receive pane's menu or the hex dump window over a terminal that has received lines
// with tabs and clear-to-end codes, for screenshots taken on a display by hand. Not a test: no
// port is opened; the log goes to a temporary folder.
//   keep_shot menu|hex
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>

#include "App.h"
#include "DebugFormProbe.h"
#include "TestSettingsKey.h"
#include "settings/Global.h"
#include "terminal/Debug.h"
#include "terminal/HexDumpForm.h"
#include "ui/FileDialog.h"

namespace {

std::string BoardOutput() {
    std::string Text = "Corvane demo board, firmware 1.4.2\rBoot reason: power on\r\r";
    char Line[160];
    for (int I = 0; I < 40; ++I) {
        std::snprintf(Line, sizeof Line, "[%7d ms] adc0=%4d adc1=%4d temp=%2d.%d C\tok\x0b\r",
                      I * 250, (I * 97) % 4096, (I * 53 + 1000) % 4096, 21 + I % 5, (I * 3) % 10);
        Text += Line;
    }
    // A frame of a binary protocol among the text.
    Text += "frame: \x7e\x11\x81\xff\x7e\x9d end\r> ";
    return Text;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir Config;
    qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
    TTestSettingsKey OwnKey;
    StartModules();
    QApplication Application(argc, argv);
    CreateWindows();
    const bool Hex = argc > 1 && std::string(argv[1]) == "hex";
    TDebugForm& F = *DebugForm;
    TRxKeeper& Keeper = FormProbe().Keeper();
    F.FormShow();
    F.move(20, 20);

    const std::string Text = BoardOutput();
    FormProbe().LogReceived(reinterpret_cast<const uint8_t*>(Text.data()),
                            static_cast<int>(Text.size()));
    if (Hex) {
        Keeper.ShowHexDump();
        Keeper.HexDumpForm->move(F.x() + 120, F.y() + 90);
        // The rows of the binary frame, selected as for a copy.
        QTimer::singleShot(300, [&Keeper] {
            const int Last = Keeper.HexDumpForm->Model->rowCount() - 1;
            Keeper.HexDumpForm->View->selectionModel()->select(
                QItemSelection(Keeper.HexDumpForm->Model->index(Last - 1),
                               Keeper.HexDumpForm->Model->index(Last)),
                QItemSelectionModel::Select);
        });
    } else {
        const std::string Log = Config.path().toStdString() + "/board.log";
        ui::SetSaveFileHandler([Log](const ui::TSaveFileRequest&) {
            return std::optional<ui::TSaveFileChoice>({Log, 0});
        });
        Keeper.StartLogging();
        const int Top = 1 + 3 * F.RowHeight + F.RowHeight / 2;
        F.ReceiverMouseDown(3 + 14 * F.CharWidth + 1, Top);
        F.ReceiverMouseMove(3 + 30 * F.CharWidth, Top + 2 * F.RowHeight, Qt::LeftButton);
        QTimer::singleShot(300, [&F, &Keeper, Top] {
            Keeper.ShowReceiverMenu(F.Receiver->mapToGlobal(QPoint(3 + 24 * F.CharWidth, Top)));
        });
    }
    return Application.exec();
}
