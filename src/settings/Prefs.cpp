#include "settings/Prefs.h"

TPreferencesForm* PreferencesForm = nullptr;

TPreferencesForm::TPreferencesForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("PreferencesForm");
    setWindowTitle("Preferences");
    setFixedSize(438, 496);
}
