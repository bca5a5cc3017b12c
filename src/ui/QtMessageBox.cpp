#include "ui/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/MessageBox.h"

namespace ui {

void InstallQtMessageBoxes() {
    SetMessageBoxHandler([](TBoxKind Kind, const std::string& Caption, const std::string& Text) {
        QString Title = Caption.empty() ? QApplication::applicationDisplayName()
                                        : QString::fromStdString(Caption);
        QString Body = QString::fromStdString(Text);
        QWidget* Parent = QApplication::activeWindow();
        switch (Kind) {
            case TBoxKind::Error:
                QMessageBox::critical(Parent, Title, Body);
                return TBoxAnswer::Ok;
            case TBoxKind::Information:
                QMessageBox::information(Parent, Title, Body);
                return TBoxAnswer::Ok;
            case TBoxKind::Question:
                return QMessageBox::question(Parent, Title, Body,
                                             QMessageBox::Yes | QMessageBox::No) ==
                               QMessageBox::Yes
                           ? TBoxAnswer::Yes
                           : TBoxAnswer::No;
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
