#include "portlist/PortListForm.h"

#ifndef _WIN32
#include "platform/posix/DeviceWatcher.h"
#endif
#include "portlist/PortMetrics.h"

TPortListForm* PortListForm = nullptr;

TPortListForm::TPortListForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName("PortListForm");
    setWindowTitle("Serial Port Search List");
    setFixedSize(408, 375);
    HeaderLabel = new QLabel(this);
    HeaderLabel->setObjectName("HeaderLabel");
    HeaderLabel->setGeometry(16, 16, 346, 32);
    HeaderLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HeaderLabel->setWordWrap(true);
    StartDeviceWatch();
}

TPortListForm::~TPortListForm() = default;

void TPortListForm::SetHeaderText(const std::string& Text) {
    HeaderText = Text;
    HeaderLabel->setText(QString::fromStdString(Text));
}

void TPortListForm::RefreshGrid(bool Rescan) {
    if (Rescan) PortMetrics->Refresh();
}
