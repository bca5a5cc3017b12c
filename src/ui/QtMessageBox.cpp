#include "ui/QtMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#include "boxes/MessageBox.h"

namespace ui {

namespace {

// A box shown while nobody may be there to answer ends by itself after this long.
constexpr int UnattendedBoxMs = 10000;

class TDismissableBox : public QMessageBox {
public:
    TDismissableBox(QWidget* Parent, const QString& Title, const QString& Text)
        : QMessageBox(QMessageBox::Question, Title, Text, QMessageBox::Yes | QMessageBox::No,
                      Parent) {
        setEscapeButton(QMessageBox::No);
    }
    bool Dismissed = false;

protected:
    void closeEvent(QCloseEvent* Event) override {
        Dismissed = true;
        QMessageBox::closeEvent(Event);
    }
};

// The boxes up now, innermost last.
std::vector<QPointer<QMessageBox>> OpenBoxes;

// The answer of a box closed by its close box (or never shown): Esc's button.
TBoxAnswer CloseBoxAnswer(TBoxKind Kind) {
    return Kind == TBoxKind::Question || Kind == TBoxKind::QuestionCancel ? TBoxAnswer::Cancel
                                                                          : TBoxAnswer::Ok;
}

// The offscreen and minimal platforms show nothing to anyone.
bool ADisplayIsThere() {
    const QString Platform = QGuiApplication::platformName();
    return Platform != "offscreen" && Platform != "minimal";
}

TBoxAnswer Show(TBoxKind Kind, const QString& Title, const QString& Body) {
    QWidget* Parent = QApplication::activeWindow();
    std::unique_ptr<QMessageBox> Box;
    switch (Kind) {
        case TBoxKind::Error:
            Box = std::make_unique<QMessageBox>(QMessageBox::Critical, Title, Body, QMessageBox::Ok,
                                                Parent);
            break;
        case TBoxKind::Information:
            Box = std::make_unique<QMessageBox>(QMessageBox::Information, Title, Body,
                                                QMessageBox::Ok, Parent);
            break;
        case TBoxKind::Question:
            // Esc answers No; the close box answers nothing, which the caller hears as Cancel.
            Box = std::make_unique<TDismissableBox>(Parent, Title, Body);
            break;
        case TBoxKind::QuestionCancel:
            Box = std::make_unique<QMessageBox>(
                QMessageBox::Question, Title, Body,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent);
            break;
    }
    if (Unattended())
        QTimer::singleShot(UnattendedBoxMs, Box.get(), [B = Box.get()] { B->close(); });
    OpenBoxes.emplace_back(Box.get());
    Box->exec();
    OpenBoxes.pop_back();
    if (auto* Question = dynamic_cast<TDismissableBox*>(Box.get()); Question && Question->Dismissed)
        return TBoxAnswer::Cancel;
    QAbstractButton* Clicked = Box->clickedButton();
    if (Clicked == Box->button(QMessageBox::Yes)) return TBoxAnswer::Yes;
    if (Clicked == Box->button(QMessageBox::No)) return TBoxAnswer::No;
    if (Clicked == Box->button(QMessageBox::Ok)) return TBoxAnswer::Ok;
    return CloseBoxAnswer(Kind);
}

}  // namespace

void InstallQtMessageBoxes(const std::string& ApplicationTitle) {
    const QString DefaultTitle = QString::fromStdString(ApplicationTitle);
    SetMessageBoxHandler(
        [DefaultTitle](TBoxKind Kind, const std::string& Caption, const std::string& Text) {
            // With nobody to answer and nothing to show it on, the text on the standard error
            // is all there is.
            if (Unattended() && !ADisplayIsThere()) return CloseBoxAnswer(Kind);
            // Texts break their lines with CR LF; a label breaks them at LF alone.
            return Show(Kind, Caption.empty() ? DefaultTitle : QString::fromStdString(Caption),
                        QString::fromStdString(Text).replace("\r\n", "\n"));
        });
    SetMessageBoxEnder([] {
        for (const QPointer<QMessageBox>& Box : OpenBoxes)
            if (Box) Box->close();
    });
    SetBeepHandler([](unsigned) { QApplication::beep(); });
}

}  // namespace ui
