// The terminal window with several screens of received text and a selection, for looking
// at the receive pane (screenshots) and trying it by hand. Not a test: no port is opened,
// nothing is stored. What is copied is printed, with its line ends as \r and \n.
//   rx_pane_demo [font size] [width height]
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "App.h"
#include "DebugFormProbe.h"
#include "TestSettingsKey.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {

std::string BoardOutput() {
    std::string Text = "Corvane demo board, firmware 1.4.2\rBoot reason: power on\r\r";
    char Line[160];
    for (int I = 0; I < 240; ++I) {
        const int Ms = I * 250 + (I * 37) % 50;
        if (I % 16 == 15)
            std::snprintf(Line, sizeof Line,
                          "[%7d ms] status: heap %5d bytes free, uptime %4d s, link %s, queue "
                          "depth %2d, errors 0\r",
                          Ms, 18432 - (I * 13) % 900, Ms / 1000, I % 32 < 16 ? "up" : "down",
                          I % 7);
        else
            std::snprintf(Line, sizeof Line, "[%7d ms] adc0=%4d adc1=%4d temp=%2d.%d C\tok\r", Ms,
                          (I * 97) % 4096, (I * 53 + 1000) % 4096, 21 + I % 5, (I * 3) % 10);
        Text += Line;
    }
    Text += "Bytes above 127: \xE9t\xE9 \xA9 \x80 50\xB0 \xB5s \xBD\xBC - controls: \x11\x7F end\r";
    Text += "> ";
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
    if (argc > 1) Settings[siDebugFtSize].SetStrValue(argv[1]);
    if (argc > 3) DebugForm->resize(std::stoi(argv[2]), std::stoi(argv[3]));
    DebugForm->FormShow();

    const std::string Text = BoardOutput();
    FormProbe().RxScreen().LogRxBytes(reinterpret_cast<const uint8_t*>(Text.data()),
                                      static_cast<int>(Text.size()));
    // A drag over three rows, as the mouse makes it.
    TDebugForm& F = *DebugForm;
    const int Top = 1 + 3 * F.RowHeight + F.RowHeight / 2;
    F.ReceiverMouseDown(3 + 14 * F.CharWidth + 1, Top);
    F.ReceiverMouseMove(3 + 30 * F.CharWidth, Top + 3 * F.RowHeight, Qt::LeftButton);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [] {
        QString Text = QGuiApplication::clipboard()->text();
        Text.replace("\r", "\\r").replace("\n", "\\n");
        std::printf("copied: %s\n", qPrintable(Text));
        std::fflush(stdout);
    });
    return QApplication::exec();
}
