// The context menu of the Serial Port Search List window and the rule edits it runs.
#include "boxes/MessageBox.h"
#include "portlist/PortListForm.h"
#include "ports/PortMetrics.h"
#include "ui/STRegistry.h"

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
    MenuEntry.reset();
    MenuRule = M.TakeRule(E);
    if (Row > 0 && E < M.Count()) MenuEntry = M.Entries()[static_cast<size_t>(E)];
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
    TPortMetrics& M = *PortMetrics;
    const int Tag = Item->property("tag").toInt();
    // The port items act on the entry and the rule taken when the menu opened, never on
    // what the row's index names once a device change has rebuilt the list.
    const bool PortItem = Tag >= 10 && Tag < 30;
    const bool Gone = PortItem && MenuRule.Index >= 0 && M.FindRule(MenuRule) < 0;
    switch (PortItem && !MenuEntry ? 0 : Tag) {
        case 10:
        case 11:
            if (RuleIsKind(MenuRule.Text, rkPortID)) {
                if (Gone) {
                    RuleGone(MenuRule);
                    break;
                }
                History.RecordUndo();
                M.ReIncludePort(MenuRule);
            } else {
                History.RecordUndo();
                M.AddPortRule(MenuEntry->PortID, Tag == 10 ? '+' : '-');
            }
            break;
        case 12:
            if (Gone) {
                RuleGone(MenuRule);
                break;
            }
            History.RecordUndo();
            M.DeleteRule(MenuRule);
            break;
        case 22:
            ui::MessageBeep(ui::MbIconExclamation);
            if (ui::ShowMessageBox(ui::TBoxKind::Question,
                                   DeleteDescriptionRuleQuestion(M.CountMatches(MenuRule.Text))) !=
                ui::TBoxAnswer::Yes)
                break;
            if (M.FindRule(MenuRule) < 0) {
                RuleGone(MenuRule);
                break;
            }
            History.RecordUndo();
            M.DeleteRule(MenuRule);
            break;
        case 20:
        case 21: {
            const TRuleRef Rule = Tag == 20 ? TRuleRef{} : MenuRule;
            if (Tag == 21 && Gone) {
                RuleGone(Rule);
                break;
            }
            PlaceDescriptionDialog();
            if (PortDescForm->Execute(M.FindRule(Rule), MenuEntry->Description) !=
                QDialog::Accepted)
                break;
            if (Rule.Index >= 0 && M.FindRule(Rule) < 0) {
                RuleGone(Rule);
                break;
            }
            History.RecordUndo();
            M.EditPortDescriptionRule(Rule, PortDescForm->RuleText());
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

void TPortListForm::RuleGone(const TRuleRef& Rule) {
    ui::MessageBeep(ui::MbIconExclamation);
    ui::ShowMessageBox(ui::TBoxKind::Information,
                       "The rule \"" + Rule.Text + "\" no longer exists, so nothing was changed.");
}

void TPortListForm::PlaceDescriptionDialog() {
    // Under the row of the port the menu was for, wherever a device change has moved it.
    if (MenuEntry)
        for (int Row = 1; Row < CustomPortList->RowCount(); ++Row)
            if (CustomPortList->Cell(0, Row).toStdString() == MenuEntry->PortID) MenuRow = Row;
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
