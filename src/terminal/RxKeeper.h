#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

#include "receive/RxLog.h"

class QAction;
class QClipboard;
class QMenu;
class QWidget;
class THexDumpForm;
class TRxScreen;
class TRxView;

// Keeping what the board said: the receive pane's menu, copying and saving the whole line
// store, the log file and the hex dump window. A part of the terminal window, which owns it.
class TRxKeeper : public QObject {
    Q_OBJECT
public:
    // Window parents the menu, the dialogs and the hex dump; View redraws the pane.
    TRxKeeper(QWidget& Window, TRxScreen& Screen, TRxView& View, QClipboard& Clipboard);

    // The menu's "Clear" runs OnClear and is enabled while ClearEnabled says so.
    std::function<void()> OnClear;
    std::function<bool()> ClearEnabled;
    // The menu's "Plot..." runs OnPlot.
    std::function<void()> OnPlot;

    QMenu* ReceiverMenu = nullptr;
    QAction* CopyAction = nullptr;
    QAction* CopyAllAction = nullptr;
    QAction* SaveTextAction = nullptr;
    QAction* LogAction = nullptr;
    QAction* HexDumpAction = nullptr;
    QAction* PlotAction = nullptr;
    QAction* ClearAction = nullptr;
    // Every byte the pane is given goes to the log while one is open.
    TRxLog RxLog;
    // The log file as the user chose it.
    std::string LogPath;
    THexDumpForm* HexDumpForm = nullptr;

    void UpdateReceiverMenu();
    void ShowReceiverMenu(QPoint Global);
    // The selection to the clipboard, collapsed to its start, as Ctrl+C does.
    void CopySelection();
    void CopyAll();
    void SaveReceivedText();
    void LogToFileClick();
    void StartLogging();
    void StopLogging();
    void LogFailed();
    // A line in a text log about the port: "COM20 " + What.
    void LogPortEvent(const std::string& What);
    void ShowHexDump();
    // At close: the log is stopped and its file given two seconds at most to take the rest;
    // the hex dump's place is kept.
    void StopKeeping();

private:
    void CreateReceiverMenu();

    QWidget& Window;
    TRxScreen& Screen;
    TRxView& View;
    QClipboard& Clipboard;
};
