#pragma once
#include <QDialog>

// The "Port busy, waiting..." window.
class TPortBusyForm : public QDialog {
    Q_OBJECT
public:
    explicit TPortBusyForm(QWidget* Parent = nullptr);
};

extern TPortBusyForm* PortBusyForm;
