#include "ui/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <utility>

namespace ui {

namespace {
TSaveFileHandler Handler;
}  // namespace

TSaveFileHandler SetSaveFileHandler(TSaveFileHandler NewHandler) {
    return std::exchange(Handler, std::move(NewHandler));
}

std::optional<TSaveFileChoice> AskSaveFile(QWidget* Owner, const TSaveFileRequest& Request) {
    if (Handler) return Handler(Request);
    QStringList Filters;
    for (const std::string& F : Request.Filters) Filters << QString::fromStdString(F);
    QString Selected = Request.Filter >= 0 && Request.Filter < Filters.size()
                           ? Filters[Request.Filter]
                           : QString();
    const QString Folder =
        Request.Folder.empty() ? QDir::homePath() : QString::fromStdString(Request.Folder);
    const QString Path = QFileDialog::getSaveFileName(
        Owner, QString::fromStdString(Request.Caption), Folder, Filters.join(";;"), &Selected,
        Request.ConfirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
    if (Path.isEmpty()) return std::nullopt;
    return TSaveFileChoice{Path.toStdString(), std::max<int>(Filters.indexOf(Selected), 0)};
}

}  // namespace ui
