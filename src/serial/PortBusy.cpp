#include "serial/PortBusy.h"

TPortBusyForm* PortBusyForm = nullptr;

TPortBusyForm::TPortBusyForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("PortBusyForm");
    setWindowTitle("Port busy, waiting...");
    setFixedSize(227, 55);
}
