// Typing, echo, pause and the lights.
#include <QDialog>
#include "settings/Global.h"
#include "settings/Prefs.h"
#include "terminal/Debug.h"

void TDebugForm::EchoOnCheckboxClick() {
    Settings[siEchoOn].BoolValue = EchoOnCheckbox->isChecked();
    SettingsChanged = true;
}

void TDebugForm::ResetPause() {
    PauseState = 0;
    PauseTimer->stop();
    PauseResumeButton->setText("Pause");
    PauseResumeButton->setEnabled(true);
    ClearButton->setEnabled(true);
    PauseBlink = 10;
}

void TDebugForm::PreferencesButtonClick() {
    if (PreferencesForm) PreferencesForm->exec();
}
