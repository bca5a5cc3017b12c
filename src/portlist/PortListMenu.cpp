// The context menu of the Serial Port Search List window and the rule edits it runs.
#include "portlist/PortListForm.h"
#include "portlist/PortMetrics.h"
#include "settings/STRegistry.h"
#include "ui/MessageBox.h"

namespace {

std::string DeleteDescriptionRuleQuestion(int Matches) {
    std::string Text =
        "Delete the Port Description rule affecting this port?\r\n\r\n(This rule is ";
    // The count includes the port itself; a rule that counts nothing affects no other port.
    if (Matches <= 1) return Text + "not currently affecting any other ports.)";
    return Text + "currently affecting " + std::to_string(Matches - 1) + " other port" +
           (Matches > 2 ? "s" : "") + " as well.)";
}

}  // namespace

void TPortListForm::CustomPortListContextPopup() {
    HintWindow->CancelHint(true);
    const int Row = PressedRow;
    const int E = Row - 1;
    const TPortMetrics& M = *PortMetrics;
    if (Row <= 0) {
        for (QAction* Item :
             {IncludePortItem, ExcludePortItem, RemovePortRuleItem, FilterPortsByDescriptionItem,
              EditPortDescriptionRuleItem, RemovePortDescriptionRuleItem})
            Item->setVisible(false);
    } else {
        const bool Present = M.PortFlag(E, pqPresent);
        const bool Ruled = M.PortFlag(E, pqRuled);
        const bool ByPortID = M.RuleIs(M.DecidingRule(E), rkPortID);
        const bool ByDescription = M.RuleIs(M.DecidingRule(E), rkDescription);
        const QString PortID = "(" + QString::fromStdString(M.PortText(E, pfPortID)) + ")";
        IncludePortItem->setVisible(Present && M.PortFlag(E, pqExcluded));
        IncludePortItem->setText((ByPortID ? "Re-Include Port " : "Include Port ") + PortID);
        ExcludePortItem->setVisible(Present && M.PortFlag(E, pqIncluded));
        ExcludePortItem->setText((ByPortID ? "Re-Exclude Port " : "Exclude Port ") + PortID);
        RemovePortRuleItem->setVisible(!Present);
        RemovePortRuleItem->setText("Remove Port " + PortID + " Rule");
        FilterPortsByDescriptionItem->setVisible(Present && !Ruled);
        EditPortDescriptionRuleItem->setVisible(Present && Ruled && ByDescription);
        RemovePortDescriptionRuleItem->setVisible(Present && Ruled && ByDescription);
    }
    IncludeAllPortsByDefaultItem->setVisible(!M.DefaultIncludes());
    ExcludeAllPortsByDefaultItem->setVisible(M.DefaultIncludes());
    UndoLastChangeItem->setVisible(!History.UndoRules.empty());
    RedoPriorChangeItem->setVisible(!History.RedoRules.empty());
    ClearAllRulesItem->setVisible(M.Rules().size() > 1);
}

void TPortListForm::PopupMenuItemClick(QAction* Item) {
    const int E = MenuRow - 1;
    TPortMetrics& M = *PortMetrics;
    switch (Item->property("tag").toInt()) {
        case 10:
        case 11:
            if (MenuRow <= 0) break;
            History.RecordUndo();
            if (M.RuleIs(M.DecidingRule(E), rkPortID))
                M.ReIncludePort(E);
            else if (Item == IncludePortItem)
                M.IncludePort(E);
            else
                M.ExcludePort(E);
            break;
        case 12:
            History.RecordUndo();
            M.RemovePortRule(E);
            break;
        case 22: {
            const int Rule = M.DecidingRule(E);
            const std::string RuleText =
                Rule >= 0 ? M.Rules()[static_cast<size_t>(Rule)] : std::string();
            ui::MessageBeep(ui::MbIconExclamation);
            if (ui::ShowMessageBox(ui::TBoxKind::Question,
                                   DeleteDescriptionRuleQuestion(M.CountMatches(RuleText))) ==
                ui::TBoxAnswer::Yes) {
                History.RecordUndo();
                M.RemovePortDescriptionRule(E);
            }
            break;
        }
        case 20:
        case 21: {
            PlaceDescriptionDialog();
            const int Rule = Item == FilterPortsByDescriptionItem ? -1 : M.DecidingRule(E);
            if (PortDescForm->Execute(Rule, M.PortText(E, pfDescription)) == QDialog::Accepted) {
                History.RecordUndo();
                M.EditPortDescriptionRule(E, PortDescForm->RuleText());
            }
            break;
        }
        case 30:
            History.RecordUndo();
            M.IncludeAllPortsByDefault();
            break;
        case 31:
            History.RecordUndo();
            M.ExcludeAllPortsByDefault();
            break;
        case 40:
            History.Undo();
            break;
        case 41:
            History.Redo();
            break;
        case 50:
            History.RecordUndo();
            M.ClearAllRules();
            break;
        default:
            break;
    }
    RefreshGrid(true);
}

void TPortListForm::PlaceDescriptionDialog() {
    const QRect Cell = CustomPortList->CellRect(1, MenuRow);
    // Just below the clicked row's description, as far as the screens allow.
    const QPoint Corner = CustomPortList->mapToGlobal(QPoint(Cell.left() + 3, Cell.bottom() + 4));
    Placement.Flags = 0;
    Placement.MaxX = Placement.MaxY = 0;
    Placement.ShowCmd = SW_HIDE;
    Placement.NormalPosition =
        FitRectToMonitor(TRect{Corner.x(), Corner.y(), Corner.x() + PortDescForm->width(),
                               Corner.y() + PortDescForm->height()});
    SetWindowPlacement(PortDescForm, Placement);
}
