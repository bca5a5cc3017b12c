#pragma once
#include <QDialog>
#include <QLabel>
#include <string>

// The "Serial Port Search List" window.
class TPortListForm : public QDialog {
    Q_OBJECT
public:
    explicit TPortListForm(QWidget* Parent = nullptr);
    void SetHeaderText(const std::string& Text);
    std::string HeaderText;
    QLabel* HeaderLabel;
};

extern TPortListForm* PortListForm;
