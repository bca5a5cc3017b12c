// Not a test: opens the Serial Port Search List window over a fake scanner, with a row hint
// and then the description dialog, and saves what the screen shows into the folder given.
//   port_list_shot OUTDIR      (run on a display, such as Xvfb)
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "App.h"
#include "FakeScanner.h"
#include "TestSettingsKey.h"
#include "portlist/PortListForm.h"
#include "ports/PortMetrics.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {

void Settle() {
    for (int I = 0; I < 20; ++I) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

void Save(const QWidget* Window, const QRect& Extra, const QString& Path) {
    QRect Area = Window->frameGeometry().united(Extra);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, Area.x(), Area.y(), Area.width(), Area.height())
        .save(Path);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication Application(argc, argv);
    const QString Out = argc > 1 ? argv[1] : ".";
    QTemporaryDir Config;
    qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
    TTestSettingsKey OwnKey;
    std::vector<std::string> Present = {
        "Communications Port (COM1)", "Standard Serial over Bluetooth link (COM4)",
        "USB Serial Port (COM7)", "FT232R USB UART (ttyUSB0) (COM5)", "Port, 2 (COM12)"};
    StartModules();
    FreePortMetrics();
    CreatePortMetrics(std::make_unique<TFakeScanner>(&Present));
    Settings[siSerialSearchRules].SetStrValue("+*,(7),-1,+3,-*Bluetooth*,-* BT *");
    CreateWindows();
    DebugForm->FormShow();
    PortListForm->move(60, 40);
    PortListForm->show();
    Settle();
    Save(PortListForm, QRect(), Out + "/portlist.png");

    TPortGrid* Grid = PortListForm->CustomPortList;
    const QRect Row = Grid->CellRect(1, 6);
    const QPoint Mouse(Row.left() + 40, Row.center().y());
    PortListForm->PressedRow = 2;
    Grid->viewport()->update();
    PortListForm->HintWindow->TrackMouse(5, Mouse.x(), Mouse.y());
    PortListForm->HintWindow->ShowHint();
    Settle();
    Save(PortListForm, PortListForm->HintWindow->frameGeometry(), Out + "/portlist-hint.png");
    PortListForm->HintWindow->CancelHint(true);

    // A row held and dragged up: the mark shows where it will go.
    auto Send = [Grid](QEvent::Type Type, int Row, Qt::MouseButtons Buttons) {
        const QPoint P = Grid->viewport()->mapFrom(Grid, Grid->CellRect(1, Row).center());
        QMouseEvent Event(Type, P, Grid->viewport()->mapToGlobal(P), Qt::LeftButton, Buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Grid->viewport(), &Event);
    };
    Send(QEvent::MouseButtonPress, 5, Qt::LeftButton);
    Send(QEvent::MouseMove, 2, Qt::LeftButton);
    Settle();
    Save(PortListForm, QRect(), Out + "/portlist-drag.png");
    Send(QEvent::MouseMove, 5, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, 5, Qt::NoButton);
    PortListForm->HintWindow->CancelHint(true);

    PortListForm->PressedRow = 3;
    PortListForm->CustomPortListContextPopup();
    PortListForm->PortsListPopup->popup(Grid->mapToGlobal(Grid->CellRect(1, 3).center()));
    Settle();
    Save(PortListForm, PortListForm->PortsListPopup->frameGeometry(), Out + "/portlist-menu.png");
    PortListForm->PortsListPopup->hide();

    // A manual entry with a very long path: the window stays on the screen, the
    // description elided, its hint holding it whole.
    std::string Path = "/dev/serial/by-id/";
    while (Path.size() < 239) Path += "usb-Vendor_Adapter_0123456789-if00-port0_";
    Path.resize(239);
    Present.push_back(Path + " (COM20)");
    PortListForm->RefreshGrid(true);
    Settle();
    int LongRow = 1;
    while (LongRow < Grid->RowCount() - 1 && Grid->Cell(0, LongRow) != "COM20") ++LongRow;
    PortListForm->HintWindow->TrackMouse(LongRow - 1, 60, Grid->CellRect(1, LongRow).center().y());
    PortListForm->HintWindow->ShowHint();
    Settle();
    Save(PortListForm, PortListForm->HintWindow->frameGeometry(), Out + "/portlist-long.png");
    PortListForm->HintWindow->CancelHint(true);
    Present.pop_back();
    PortListForm->RefreshGrid(true);

    PortListForm->PressedRow = 4;
    PortListForm->CustomPortListContextPopup();
    PortListForm->PressedRow = 0;
    PortListForm->MenuRow = 4;
    QTimer::singleShot(300, [&] {
        Settle();
        Save(PortListForm->PortDescForm, QRect(), Out + "/portdesc.png");
        PortListForm->PortDescForm->reject();
    });
    PortListForm->PopupMenuItemClick(PortListForm->FilterPortsByDescriptionItem);
    Settle();
    PortListForm->hide();
    DebugForm->close();
    DestroyWindows();
    StopModules();
    return 0;
}
