#include "App.h"

#include <QApplication>

#include "portlist/PortListForm.h"
#include "ports/PortMetrics.h"
#include "ports/PortNames.h"
#ifndef _WIN32
#include <filesystem>

#include "platform/posix/ConfigPaths.h"
#include "platform/posix/PortDatabase.h"
#include "platform/posix/SysfsPortScanner.h"
#endif
#include "AppSignals.h"
#include "CommandLine.h"
#include "boxes/MessageBox.h"
#include "platform/PortPaths.h"
#include "portbusy/PortBusy.h"
#include "prefs/Prefs.h"
#include "settings/Global.h"
#include "settings/SettingsStore.h"
#include "terminal/Debug.h"
#include "ui/AppIcon.h"
#include "ui/QtMessageBox.h"
#include "ui/STRegistry.h"

namespace {

// Stands in for a scanner that failed at start.
class TNoPorts : public platform::PortScanner {
public:
    std::vector<std::string> PresentPortNames() override { return {}; }
};

// The Port ID of the tty at Path: a present port's that leads to the same file, else that of
// its manual entry in the port database, which is added when there is none.
std::string PortIDOfPath(const std::string& Path, std::string& Error) {
#ifdef _WIN32
    Error = "'" + Path + "': ports are named by their Port ID (COMn) on Windows";
    return "";
#else
    namespace fs = std::filesystem;
    std::error_code Failure;
    const std::string Absolute = fs::absolute(Path, Failure).lexically_normal().string();
    if (Error = PortPathProblem(Path); !Error.empty()) return "";
    for (const std::string& Name : PortMetrics->PresentNames()) {
        const std::string PortID = PortIdOf(Name);
        const std::optional<std::string> Known = platform::ResolvePortPath(PortID);
        if (Known && platform::SameFile(*Known, Absolute)) return PortID;
    }
    platform::PortDatabase Database(platform::PortDatabasePath());
    const int Number = Database.Load() ? Database.ManualNumberFor(Absolute) : 0;
    if (Number == 0 || !Database.Save()) {
        Error = "'" + Path + "' could not be named in " + platform::PortDatabasePath();
        return "";
    }
    return "COM" + std::to_string(Number);
#endif
}

}  // namespace

void ReportPortDatabaseProblems() {
#ifndef _WIN32
    platform::PortDatabase Database(platform::PortDatabasePath());
    if (!Database.Load()) return;
    const std::string Text = platform::DescribeDuplicates(Database, platform::PortDatabasePath());
    if (Text.empty()) return;
    ui::MessageBeep(ui::MbIconExclamation);
    ui::ShowMessageBox(ui::TBoxKind::Error, Text);
#endif
}

bool ApplyCommandLine(const TCommandLine& Line, std::string& Error) {
    std::string PortID = Line.PortID;
    if (!Line.PortPath.empty()) {
        PortID = PortIDOfPath(Line.PortPath, Error);
        if (PortID.empty()) return false;
    }
    if (!PortID.empty()) {
        Settings[siDebugComPort].SetStrValue(PortID);
        SettingsChanged = true;
    }
    if (!Line.BaudRate.empty()) {
        Settings[siBaudRate].SetStrValue(Line.BaudRate);
        SettingsChanged = true;
    }
    return true;
}

void StartModules() {
    ui::ClearUnattended();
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
    QApplication::setWindowIcon(AppIcon());
    // Ties the windows to the installed desktop entry (and its icon) on Wayland and X11.
    QGuiApplication::setDesktopFileName("corvane-serial-terminal");
    ui::InstallQtMessageBoxes(ApplicationTitle);
    CheckOSVersion();
    DebugForm = new TDebugForm();
    PortListForm = new TPortListForm();
    PreferencesForm = new TPreferencesForm(DebugForm);
    PreferencesForm->OnAppearanceChange = [] {
        if (DebugForm) DebugForm->ApplyAppearance();
    };
    PortBusyForm = new TPortBusyForm(DebugForm);
    PortListForm->SetHeaderText(
        "The computer's available serial ports are updated automatically and will be listed in "
        "the order shown.");
    RestoreWindowPlacement(PortListForm, siPortListPos);
}

int RunTerminal() {
    // A logout or Ctrl+C in the launching shell closes the window as its close box does, at
    // any moment of the start.
    CloseOnTerminationSignals(DebugForm);
    ReportSettingsProblem();
    ReportPortDatabaseProblems();
    DebugForm->FormShow();
    // Closed before the show was done (a box of the start was up): there is no loop to run.
    if (DebugForm->HasClosed()) return 0;
    return QApplication::exec();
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
