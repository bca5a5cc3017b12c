#include "portbusy/PortBusy.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include "serial/Serial.h"
#include "settings/Global.h"

TPortBusyForm* PortBusyForm = nullptr;

TPortBusyForm::TPortBusyForm(QWidget* Parent)
    : QWidget(Parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("PortBusyForm");
    setWindowTitle("Port busy, waiting...");
    setFixedSize(227, 55);

    QFont LabelFont;
    LabelFont.setFamilies({"MS Sans Serif", "Liberation Sans"});
    LabelFont.setPixelSize(13);
    LabelFont.setBold(true);

    auto MakeLabel = [&](const char* Name, const char* Text, Qt::Alignment Align, QRect Bounds) {
        auto* Label = new QLabel(Text, this);
        Label->setObjectName(Name);
        Label->setFont(LabelFont);
        Label->setAlignment(Align | Qt::AlignVCenter);
        Label->setGeometry(Bounds);
        return Label;
    };
    Label2 = MakeLabel("Label2", "Waiting for busy port", Qt::AlignHCenter, QRect(0, 8, 227, 17));
    TimeLabel = MakeLabel("TimeLabel", "15", Qt::AlignRight, QRect(20, 30, 72, 17));
    Label3 = MakeLabel("Label3", "seconds.", Qt::AlignLeft, QRect(96, 30, 110, 17));
    SerialPort.SetBusyView(this);
}

TPortBusyForm::~TPortBusyForm() {
    if (SerialPort.BusyViewIs(this)) SerialPort.SetBusyView(nullptr);
}

bool TPortBusyForm::IsShowing() const {
    return isVisible();
}

int64_t TPortBusyForm::ShownCount() const {
    return TextToInt(TimeLabel->text().toStdString());
}

void TPortBusyForm::SetCount(int64_t Seconds) {
    TimeLabel->setText(QString::fromStdString(IntToText(Seconds)));
}

void TPortBusyForm::Show() {
    qApp->installEventFilter(this);
    CentreOnMainWindow();
    show();
    CentreOnMainWindow();  // again with the frame, which is known once shown
}

void TPortBusyForm::Hide() {
    hide();
    qApp->removeEventFilter(this);
}

namespace {

bool IsUserInput(QEvent::Type Type) {
    switch (Type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool TPortBusyForm::IsOwn(QObject* Object) const {
    if (auto* Widget = qobject_cast<QWidget*>(Object)) return Widget->window() == this;
    if (auto* Window = qobject_cast<QWindow*>(Object)) return Window == windowHandle();
    return false;
}

bool TPortBusyForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Dropped, not deferred: a click on Enable during the countdown must not act later.
    if (isVisible() && IsUserInput(Event->type()) && !IsOwn(Watched)) return true;
    return QWidget::eventFilter(Watched, Event);
}

void TPortBusyForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TPortBusyForm::CentreOnMainWindow() {
    QWidget* Main = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (Main == this) Main = nullptr;
    QRect Area;
    if (Main)
        Area = Main->frameGeometry();
    else if (QScreen* Screen = QGuiApplication::primaryScreen())
        Area = Screen->availableGeometry();
    if (!Area.isValid()) return;
    QRect Frame = frameGeometry();
    Frame.moveCenter(Area.center());
    move(Frame.topLeft());
}
