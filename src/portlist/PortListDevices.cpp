// How the Serial Port Search List window learns that ports came or went, shown or hidden.
#include <QTimer>

#include "boxes/MessageBox.h"
#include "portlist/PortListForm.h"
#include "ports/DeviceBroadcast.h"
#include "ports/PortMetrics.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <QSocketNotifier>

#include "platform/posix/DeviceWatcher.h"
#endif

void TPortListForm::DeviceChange(int Kind, const std::string& Name) {
    try {
        PortMetrics->DeviceChanged(Kind, Name);
    } catch (const std::exception& E) {
        // The scan's own message; the lists keep what they showed.
        ui::MessageBeep(ui::MbIconHand);
        ui::ShowMessageBox(ui::TBoxKind::Error, E.what());
        return;
    }
    if (isVisible()) RefreshGrid(false);
}

#ifdef _WIN32

bool TPortListForm::nativeEvent(const QByteArray& EventType, void* Message, qintptr* Result) {
    auto* Msg = static_cast<MSG*>(Message);
    if (EventType == "windows_generic_MSG" && Msg->message == WM_DEVICECHANGE) {
        if (auto Change = PortChangeOf(static_cast<uint32_t>(Msg->wParam),
                                       BroadcastRecordAt(reinterpret_cast<void*>(Msg->lParam))))
            DeviceChange(Change->Kind, Change->Name);
    }
    return QDialog::nativeEvent(EventType, Message, Result);
}

void TPortListForm::StartDeviceWatch() {
    // The window must have a native handle to receive the broadcasts while hidden.
    winId();
}

void TPortListForm::RescanDevicesSoon() {}

#else

namespace {
// Device nodes get their permissions a moment after they appear.
constexpr int SettleMs = 250;
constexpr int PeriodicRescanMs = 3000;
}  // namespace

void TPortListForm::StartDeviceWatch() {
    // A link whose target vanishes is seen through the target's folder.
    Watcher = std::make_unique<platform::DeviceWatcher>(
        platform::PresentPortIDs, platform::PortFolders, platform::PortWatchRules());
    Settle = new QTimer(this);
    Settle->setSingleShot(true);
    Settle->setInterval(SettleMs);
    connect(Settle, &QTimer::timeout, this, [this] { RescanDevices(); });
    if (Watcher->Fd() >= 0) {
        auto* Notifier = new QSocketNotifier(Watcher->Fd(), QSocketNotifier::Read, this);
        connect(Notifier, &QSocketNotifier::activated, this, [this] {
            if (Watcher->DrainEvents() && !Settle->isActive()) Settle->start();
        });
        return;
    }
    // Without inotify only a periodic rescan notices ports that come and go.
    auto* Periodic = new QTimer(this);
    Periodic->setInterval(PeriodicRescanMs);
    connect(Periodic, &QTimer::timeout, this, [this] { RescanDevices(); });
    Periodic->start();
}

void TPortListForm::RescanDevicesSoon() {
    if (Settle && !Settle->isActive()) Settle->start();
}

void TPortListForm::RescanDevices() {
    std::vector<platform::DeviceChange> Changes;
    try {
        Changes = Watcher->Rescan();
    } catch (const std::exception&) {
        return;  // the next rescan tries again; the port list's own scan reports the error
    }
    for (const platform::DeviceChange& Change : Changes) DeviceChange(Change.Kind, Change.PortID);
}

#endif
