#include "App.h"

#include <QApplication>

#include "portlist/PortListForm.h"
#include "portlist/PortMetrics.h"
#ifndef _WIN32
#include "platform/posix/SysfsPortScanner.h"
#endif
#include "platform/PortPaths.h"
#include "serial/PortBusy.h"
#include "settings/Global.h"
#include "settings/Prefs.h"
#include "settings/STRegistry.h"
#include "settings/SettingsStore.h"
#include "terminal/Debug.h"
#include "ui/MessageBox.h"
#include "ui/QtMessageBox.h"

namespace {

// Stands in for a scanner that failed at start.
class TNoPorts : public platform::PortScanner {
public:
    std::vector<std::string> PresentPortNames() override { return {}; }
};

}  // namespace

void StartModules() {
    FreePortMetrics();
    try {
        CreatePortMetrics();
    } catch (const std::exception& E) {
        // The scan's own message; the engine then starts with no present ports.
        ui::MessageBeep(ui::MbIconHand);
        ui::ShowMessageBox(ui::TBoxKind::Error, E.what());
        if (!PortMetrics) CreatePortMetrics(std::make_unique<TNoPorts>());
    }
#ifndef _WIN32
    platform::SetPortPathResolver(platform::PortDatabaseResolver());
#endif
    ResetSettingsToDefaults();
    Placement = TWindowPlacement{};
    ReadSettings();
}

void CreateWindows() {
    QApplication::setQuitOnLastWindowClosed(false);
    ui::InstallQtMessageBoxes();
    CheckOSVersion();
    DebugForm = new TDebugForm();
    PortListForm = new TPortListForm();
    PreferencesForm = new TPreferencesForm(DebugForm);
    PortBusyForm = new TPortBusyForm(DebugForm);
    PortListForm->SetHeaderText(
        "The computer's available serial ports are updated automatically and will be listed in "
        "the order shown.");
    RestoreWindowPlacement(PortListForm, siPortListPos);
}

void DestroyWindows() {
    delete PortBusyForm;
    PortBusyForm = nullptr;
    delete PreferencesForm;
    PreferencesForm = nullptr;
    delete PortListForm;
    PortListForm = nullptr;
    delete DebugForm;
    DebugForm = nullptr;
}

void StopModules() {
    FreePortMetrics();
}
