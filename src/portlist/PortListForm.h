#pragma once
#include <QDialog>
#include <QLabel>
#include <memory>
#include <string>

namespace platform {
class DeviceWatcher;
}

// The "Serial Port Search List" window. Shown or hidden, it turns the system's news of
// ports that came or went into PortMetrics.DeviceChanged.
class TPortListForm : public QDialog {
    Q_OBJECT
public:
    explicit TPortListForm(QWidget* Parent = nullptr);
    ~TPortListForm() override;
    void SetHeaderText(const std::string& Text);
    // Refills the grid; with Rescan the ports are enumerated again first.
    void RefreshGrid(bool Rescan);
    // A port arrived (Kind 0) or was removed (Kind 1).
    void DeviceChange(int Kind, const std::string& Name);
    std::string HeaderText;
    QLabel* HeaderLabel;

protected:
#ifdef _WIN32
    bool nativeEvent(const QByteArray& EventType, void* Message, qintptr* Result) override;
#endif

private:
    void StartDeviceWatch();
#ifndef _WIN32
    void RescanDevices();
    std::unique_ptr<platform::DeviceWatcher> Watcher;
#endif
};

extern TPortListForm* PortListForm;
