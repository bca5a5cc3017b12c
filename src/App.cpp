#include "App.h"

#include <QApplication>

#include "portlist/PortListForm.h"
#include "serial/PortBusy.h"
#include "settings/Global.h"
#include "settings/Prefs.h"
#include "settings/STRegistry.h"
#include "settings/SettingsStore.h"
#include "terminal/Debug.h"
#include "ui/QtMessageBox.h"

void StartModules() {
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
