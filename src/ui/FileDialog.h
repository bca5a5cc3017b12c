#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ui {

// The platform's dialog for a file to write. Tests answer it through a handler, so nothing
// blocks on it.
struct TSaveFileRequest {
    std::string Caption;
    std::string Folder;                // where it opens; empty for the user's home
    std::vector<std::string> Filters;  // "Text files (*.txt)", ...
    int Filter = 0;                    // the one chosen at first
    bool ConfirmOverwrite = true;      // the dialog asks before an existing file is chosen
};
struct TSaveFileChoice {
    std::string Path;
    int Filter = 0;  // the file type chosen
};
using TSaveFileHandler =
    std::function<std::optional<TSaveFileChoice>(const TSaveFileRequest& Request)>;

// Installs a handler in place of the dialog (none: the dialog) and returns the previous one.
TSaveFileHandler SetSaveFileHandler(TSaveFileHandler Handler);
// Nothing when the user cancelled.
std::optional<TSaveFileChoice> AskSaveFile(QWidget* Owner, const TSaveFileRequest& Request);

}  // namespace ui
