#include "ui/QtMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>

#include "boxes/MessageBox.h"

namespace ui {

namespace {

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

}  // namespace

void InstallQtMessageBoxes(const std::string& ApplicationTitle) {
    const QString DefaultTitle = QString::fromStdString(ApplicationTitle);
    SetMessageBoxHandler([DefaultTitle](TBoxKind Kind, const std::string& Caption,
                                        const std::string& Text) {
        QString Title = Caption.empty() ? DefaultTitle : QString::fromStdString(Caption);
        // Texts break their lines with CR LF; a label breaks them at LF alone.
        QString Body = QString::fromStdString(Text).replace("\r\n", "\n");
        QWidget* Parent = QApplication::activeWindow();
        switch (Kind) {
            case TBoxKind::Error:
                QMessageBox::critical(Parent, Title, Body);
                return TBoxAnswer::Ok;
            case TBoxKind::Information:
                QMessageBox::information(Parent, Title, Body);
                return TBoxAnswer::Ok;
            case TBoxKind::Question: {
                // Esc answers No; the close box answers nothing, which the caller hears as
                // Cancel.
                TDismissableBox Box(Parent, Title, Body);
                Box.exec();
                if (Box.Dismissed) return TBoxAnswer::Cancel;
                return Box.clickedButton() == Box.button(QMessageBox::Yes) ? TBoxAnswer::Yes
                                                                           : TBoxAnswer::No;
            }
            case TBoxKind::QuestionCancel: {
                auto Button = QMessageBox::question(
                    Parent, Title, Body, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                return Button == QMessageBox::Yes  ? TBoxAnswer::Yes
                       : Button == QMessageBox::No ? TBoxAnswer::No
                                                   : TBoxAnswer::Cancel;
            }
        }
        return TBoxAnswer::Ok;
    });
    SetBeepHandler([](unsigned) { QApplication::beep(); });
}

}  // namespace ui
