#pragma once
#include <QWidget>

#include "serial/PortBusyView.h"

class QLabel;

// "Port busy, waiting...": the small window on top that counts down while TSerial.Open
// waits for a port that another program holds. Created, it becomes SerialPort's busy window.
class TPortBusyForm : public QWidget, public TPortBusyView {
    Q_OBJECT
public:
    explicit TPortBusyForm(QWidget* Parent = nullptr);
    ~TPortBusyForm() override;

    bool IsShowing() const override;
    int64_t ShownCount() const override;
    void SetCount(int64_t Seconds) override;
    void Show() override;
    void Hide() override;
    void ProcessMessages() override;

    QLabel* Label2;
    QLabel* TimeLabel;
    QLabel* Label3;

protected:
    // While the window shows, the user's input to every other window of the program is
    // dropped: nothing may open a port or start a thread inside the wait.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CentreOnMainWindow();
    bool IsOwn(QObject* Object) const;
};

extern TPortBusyForm* PortBusyForm;
