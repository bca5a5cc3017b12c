#pragma once
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "portlist/FormParts.h"
#include "portlist/PHintWindow.h"
#include "portlist/PortDescForm.h"
#include "portlist/PortGrid.h"
#include "ports/PortMetrics.h"
#include "ports/RuleHistory.h"

namespace platform {
class DeviceWatcher;
}

// The "Serial Port Search List" window: the port list of PortMetrics in a grid, the rule
// edits on its context menu, and the rule history. Shown or hidden, it turns the system's
// news of ports that came or went into PortMetrics.DeviceChanged.
class TPortListForm : public QDialog {
    Q_OBJECT
public:
    explicit TPortListForm(QWidget* Parent = nullptr);
    ~TPortListForm() override;
    void SetHeaderText(const std::string& Text);

    void FormShow();
    // Refills the grid; with Rescan the ports are enumerated again first.
    void RefreshGrid(bool Rescan);
    // Looks at the present ports again shortly: a port's device went away unseen by the
    // watch (nothing to do where the system tells of every change).
    void RescanDevicesSoon();
    void FitLayout();
    void PlaceWindow();
    void CustomPortListDrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect);
    void CustomPortListRowMoved(int From, int To);
    void CustomPortListContextPopup();
    void PopupMenuItemClick(QAction* Item);
    bool CustomPortListCanHint(int Item, std::string& Text) const;
    void AcceptButtonClick();
    void RestoreDefaultsButtonClick();
    // True when the window may close; asks first when the rules were changed.
    bool FormClose();
    // A port arrived (Kind 0) or was removed (Kind 1).
    void DeviceChange(int Kind, const std::string& Name);

    std::string HeaderText;
    TRuleHistory History;
    // The grid row under the mouse while a button is held (0 for none), and the row that
    // the context menu's items act on.
    int PressedRow = 0;
    int MenuRow = 0;
    // The entry the context menu opened on and its deciding rule, taken as the menu opens:
    // a device change may rebuild the list before an item is chosen or a dialog ends.
    std::optional<TPortEntry> MenuEntry;
    TRuleRef MenuRule;

    QLabel* HeaderLabel;
    QLabel* ItalicHeaderLabel;
    TPortGrid* CustomPortList;
    QWidget* InstructionPanel;
    QLabel* Label2;
    TBullet* Shape1;
    TBullet* Shape2;
    QLabel* ClickAndDragLabel;
    QLabel* RightClickLabel;
    QPushButton* RestoreDefaultsButton;
    QPushButton* AcceptButton;
    QPushButton* CancelButton;
    QMenu* PortsListPopup;
    QAction* IncludePortItem;
    QAction* ExcludePortItem;
    QAction* RemovePortRuleItem;
    QAction* FilterPortsByDescriptionItem;
    QAction* EditPortDescriptionRuleItem;
    QAction* RemovePortDescriptionRuleItem;
    QAction* N1;
    QAction* IncludeAllPortsByDefaultItem;
    QAction* ExcludeAllPortsByDefaultItem;
    QAction* N2;
    QAction* UndoLastChangeItem;
    QAction* RedoPriorChangeItem;
    QAction* ClearAllRulesItem;
    TPortDescForm* PortDescForm;
    TPHintWindow* HintWindow;

public slots:
    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
#ifdef _WIN32
    bool nativeEvent(const QByteArray& EventType, void* Message, qintptr* Result) override;
#endif

private:
    void CreateControls();
    void CreateMenu();
    void CustomPortListMouseDown(Qt::MouseButton Button, int X, int Y);
    void CustomPortListMouseUp(Qt::MouseButton Button, int X, int Y);
    void CustomPortListMouseMove(int X, int Y);
    void PlaceDescriptionDialog();
    // The screen's area for windows, the widest client area that fits into it, and a move
    // that brings a window grown past its right edge back.
    QRect ScreenArea() const;
    int MaxClientWidth() const;
    void KeepOnScreen();
    // The description of the entry at Item is wider than its column and drawn elided.
    bool DescriptionElided(int Item) const;
    // History.AcceptRules, telling the user of the rules that did not fit into the setting.
    void AcceptRules();
    // Says that the rule taken for the menu is gone; the caller then changes nothing.
    void RuleGone(const TRuleRef& Rule);
    void StartDeviceWatch();
#ifndef _WIN32
    void RescanDevices();
    std::unique_ptr<platform::DeviceWatcher> Watcher;
    QTimer* Settle = nullptr;
#endif
};

extern TPortListForm* PortListForm;
