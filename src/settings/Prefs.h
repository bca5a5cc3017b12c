#pragma once
#include <QDialog>

// The "Preferences" window.
class TPreferencesForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreferencesForm(QWidget* Parent = nullptr);
};

extern TPreferencesForm* PreferencesForm;
