// The Serial Port Search List window over a fake scanner: its grid, menu, edits, history,
// closing and the ports that come and go.
#include <QScreen>
#include <QScrollBar>

#include "PortListFixture.h"

class PortListTest : public QObject {
    Q_OBJECT
    TPortListFixture T;

    static constexpr const char* Rules = "+*,(+9),-5,+7,-*Bluetooth*";
    void StartMixed() {
        T.Present = {"Communications Port (COM1)", "Standard Serial over Bluetooth link (COM4)",
                     "Fake Board (COM5)", "USB Serial Port (COM7)"};
        T.Start(Rules);
    }

private slots:
    void init() { T.Reset(); }
    void cleanup() { T.Stop(); }

    void gridShowsTheListInOrderWithHeader() {
        StartMixed();
        TPortGrid* G = T.F->CustomPortList;
        QCOMPARE(G->RowCount(), 6);
        QCOMPARE(G->Cell(0, 0), QString("Port ID"));
        QCOMPARE(G->Cell(1, 0), QString("Port Description"));
        QCOMPARE(G->Cell(2, 0), QString("Present"));
        QCOMPARE(T.GridPortIDs(),
                 (std::vector<std::string>{"COM9", "COM1", "COM4", "COM5", "COM7"}));
        QCOMPARE(G->Cell(1, 1), QString("<port unknown>"));
        QCOMPARE(G->Cell(2, 1), QString("No"));
        QCOMPARE(G->Cell(1, 3), QString("Standard Serial over Bluetooth link"));
        QCOMPARE(G->Cell(2, 3), QString("Yes"));
        QCOMPARE(T.F->HeaderLabel->text(),
                 QString("The computer's available serial ports are updated automatically and "
                         "will be listed in the order shown."));
        QVERIFY(!T.F->History.RulesModified);
    }

    void headerRowOffersOnlyTheGeneralItems() {
        StartMixed();
        QCOMPARE(T.Offered(0), (QStringList{"Exclude All Ports By Default", "Clear All Rules"}));
        T.Choose("COM1", T.F->ExcludePortItem);
        QCOMPARE(T.Offered(0), (QStringList{"Exclude All Ports By Default", "Undo Last Change",
                                            "Clear All Rules"}));
    }

    void menuOfEachKindOfRow() {
        StartMixed();
        const QStringList General{"Exclude All Ports By Default", "Clear All Rules"};
        QCOMPARE(
            T.Offered(T.RowOf("COM1")),
            QStringList({"Exclude Port (COM1)", "Filter Port(s) By Description..."}) + General);
        QCOMPARE(T.Offered(T.RowOf("COM5")), QStringList({"Re-Include Port (COM5)"}) + General);
        QCOMPARE(T.Offered(T.RowOf("COM7")), QStringList({"Re-Exclude Port (COM7)"}) + General);
        QCOMPARE(T.Offered(T.RowOf("COM9")), QStringList({"Remove Port (COM9) Rule"}) + General);
        QCOMPARE(T.Offered(T.RowOf("COM4")),
                 QStringList({"Include Port (COM4)", "Edit Port Description Rule...",
                              "Remove Port Description Rule..."}) +
                     General);
        PortMetrics->SetRules("-*");
        T.F->RefreshGrid(true);
        QCOMPARE(T.Offered(T.RowOf("COM1")),
                 (QStringList{"Include Port (COM1)", "Filter Port(s) By Description...",
                              "Include All Ports By Default"}));
    }

    void eachItemMakesItsRuleString() {
        StartMixed();
        struct TCase {
            const char* PortID;
            QAction* Item;
            const char* After;
        };
        TPortListForm* F = T.F;
        const TCase Cases[] = {
            {"COM1", F->ExcludePortItem, "+*,(+9),-5,+7,-1,-*Bluetooth*"},
            {"COM4", F->IncludePortItem, "+*,(+9),-5,+7,+4,-*Bluetooth*"},
            {"COM5", F->IncludePortItem, "+*,(+9),+7,-*Bluetooth*"},
            {"COM7", F->ExcludePortItem, "+*,(+9),-5,-*Bluetooth*"},
            {"COM9", F->RemovePortRuleItem, "+*,-5,+7,-*Bluetooth*"},
            {"COM1", F->ExcludeAllPortsByDefaultItem, "-*,(9)"},
            {"COM1", F->ClearAllRulesItem, "+*"},
        };
        for (const TCase& C : Cases) {
            PortMetrics->SetRules(Rules);
            F->RefreshGrid(true);
            T.Choose(C.PortID, C.Item);
            QCOMPARE(QString::fromStdString(T.Rules()), QString(C.After));
            QVERIFY(F->History.RulesModified);
            QCOMPARE(F->History.UndoRules, std::string(Rules));
        }
        PortMetrics->SetRules("-*,(4),(+7),-1,+*Serial*");
        F->RefreshGrid(true);
        T.Choose(0, F->IncludeAllPortsByDefaultItem);
        QCOMPARE(T.Rules(), std::string("+*,(4),(7)"));
    }

    void reIncludedPortFallsBackAndRemovedAbsentRowGoes() {
        StartMixed();
        T.Choose("COM5", T.F->IncludePortItem);
        std::string Hint;
        T.F->CustomPortListCanHint(T.RowOf("COM5") - 1, Hint);
        QCOMPARE(Hint, std::string("Included by default"));
        T.Choose("COM9", T.F->RemovePortRuleItem);
        QCOMPARE(T.RowOf("COM9"), -1);
        QCOMPARE(T.F->CustomPortList->RowCount(), 5);
    }

    // Each item acts on the port and the rule it was chosen for, although a device change
    // rebuilt the list while the menu, the dialog or the question was up: afterwards row 2
    // holds the absent COM22, whose rule "-22" an index looked up again would hit.
    void editsAfterADeviceChangeActOnTheRuleTakenBefore() {
        enum TWhen { InMenu, InDialog, InQuestion };
        struct TCase {
            const char* PortID;
            QAction* TPortListForm::*Item;
            TWhen When;
            const char* Typed;  // in the dialog; nullptr keeps its text
            const char* After;
        };
        const TCase Cases[] = {
            {"COM4", &TPortListForm::EditPortDescriptionRuleItem, InDialog, "*serial over*",
             "+*,-22,-*serial over*"},
            {"COM4", &TPortListForm::RemovePortDescriptionRuleItem, InQuestion, nullptr, "+*,-22"},
            {"COM7", &TPortListForm::FilterPortsByDescriptionItem, InDialog, nullptr,
             "+*,-22,-*Bluetooth*,-USB Serial Port"},
            {"COM4", &TPortListForm::IncludePortItem, InMenu, nullptr, "+*,-22,+4,-*Bluetooth*"},
            {"COM1", &TPortListForm::ExcludePortItem, InMenu, nullptr, "+*,-22,-1,-*Bluetooth*"},
            {"COM22", &TPortListForm::RemovePortRuleItem, InMenu, nullptr, "+*,-*Bluetooth*"},
        };
        const char* Before = "+*,-22,-*Bluetooth*";
        const std::vector<std::string> All{"Communications Port (COM1)",
                                           "Standard Serial over Bluetooth link (COM4)",
                                           "USB Serial Port (COM7)"};
        T.Present = All;
        T.Start(Before);
        TPortDescForm* D = T.F->PortDescForm;
        auto Unplug = [this] {
            T.Present = {"Standard Serial over Bluetooth link (COM4)"};
            T.F->DeviceChange(1, "COM1");
            T.F->DeviceChange(1, "COM7");
            QCOMPARE(T.GridPortIDs(), (std::vector<std::string>{"COM4", "COM22"}));
        };
        for (const TCase& C : Cases) {
            T.Present = All;
            PortMetrics->SetRules(Before);
            T.F->RefreshGrid(true);
            T.F->History.UndoRules.clear();
            T.Reset();
            QAction* Item = T.F->*C.Item;
            if (C.When == InDialog)
                T.WhenShown(D, [&] {
                    Unplug();
                    if (C.Typed) {
                        D->DescriptionEdit->selectAll();
                        QTest::keyClicks(D->DescriptionEdit, C.Typed);
                    }
                    T.Answers = {ui::TBoxAnswer::Yes};  // should it match nothing now
                    D->OkayButton->click();
                });
            if (C.When == InQuestion) {
                T.DuringBox = Unplug;
                T.Answers = {ui::TBoxAnswer::Yes};
            }
            T.RightClick(T.RowOf(C.PortID), [&](QMenu* Menu) {
                if (C.When == InMenu) Unplug();
                QVERIFY2(Item->isVisible(), qPrintable(Item->text()));
                Menu->setActiveAction(Item);
                QTest::keyClick(Menu, Qt::Key_Return);
            });
            QCOMPARE(QString::fromStdString(T.Rules()), QString(C.After));
            QCOMPARE(T.F->History.UndoRules, std::string(Before));
        }
    }

    // A rule that went away before the dialog's OK or the question's Yes is not replaced by
    // another: the user is told, and nothing changes.
    void aRuleGoneMeanwhileIsReportedAndNothingChanges() {
        StartMixed();
        const std::string Gone =
            "The rule \"-*Bluetooth*\" no longer exists, so nothing was changed.";
        T.WhenShown(T.F->PortDescForm, [this] {
            PortMetrics->SetRules("+*,-5");
            T.F->PortDescForm->OkayButton->click();
        });
        T.Choose("COM4", T.F->EditPortDescriptionRuleItem);
        QCOMPARE(T.Boxes, std::vector<std::string>{Gone});
        QCOMPARE(T.Rules(), std::string("+*,-5"));
        QVERIFY(T.F->History.UndoRules.empty());

        PortMetrics->SetRules(Rules);
        T.F->RefreshGrid(true);
        T.Reset();
        T.DuringBox = [] { PortMetrics->SetRules("+*,-5"); };
        T.Answers = {ui::TBoxAnswer::Yes};
        T.Choose("COM4", T.F->RemovePortDescriptionRuleItem);
        QCOMPARE(T.Boxes.size(), size_t(2));
        QCOMPARE(T.Boxes[1], Gone);
        QCOMPARE(T.Rules(), std::string("+*,-5"));
        QVERIFY(T.F->History.UndoRules.empty());
    }

    void undoAndRedoFromTheMenu() {
        StartMixed();
        T.Choose("COM1", T.F->ExcludePortItem);
        const std::string Edited = T.Rules();
        T.Choose(0, T.F->UndoLastChangeItem);
        QCOMPARE(T.Rules(), std::string(Rules));
        QCOMPARE(T.Offered(0), (QStringList{"Exclude All Ports By Default", "Redo Last Change",
                                            "Clear All Rules"}));
        T.Choose(0, T.F->RedoPriorChangeItem);
        QCOMPARE(T.Rules(), Edited);
        QCOMPARE(T.F->CustomPortList->Cell(0, T.RowOf("COM1")), QString("COM1"));
        QVERIFY(PortMetrics->PortFlag(T.RowOf("COM1") - 1, pqExcluded));
    }

    void deletingADescriptionRuleQuotesTheOtherPorts() {
        struct TCase {
            std::vector<std::string> Present;
            const char* Ending;
        };
        const TCase Cases[] = {
            {{"USB Serial Port (COM1)"}, "not currently affecting any other ports.)"},
            {{"USB Serial Port (COM1)", "Serial A (COM2)"},
             "currently affecting 1 other port as well.)"},
            {{"USB Serial Port (COM1)", "Serial A (COM2)", "Serial B (COM3)"},
             "currently affecting 2 other ports as well.)"},
        };
        for (const TCase& C : Cases) {
            T.Present = C.Present;
            T.Start("+*,-*Serial*");
            T.Boxes.clear();
            T.Answers = {ui::TBoxAnswer::No};
            T.Choose("COM1", T.F->RemovePortDescriptionRuleItem);
            QCOMPARE(T.Boxes.size(), size_t(1));
            QCOMPARE(QString::fromStdString(T.Boxes[0]),
                     QString("Delete the Port Description rule affecting this port?\r\n\r\n(This "
                             "rule is ") +
                         C.Ending);
            QCOMPARE(T.Beeps, std::vector<unsigned>{ui::MbIconExclamation});
            QCOMPARE(T.Rules(), std::string("+*,-*Serial*"));
            QVERIFY(!T.F->History.RulesModified);
            T.Answers = {ui::TBoxAnswer::Yes};
            T.Choose("COM1", T.F->RemovePortDescriptionRuleItem);
            QCOMPARE(T.Rules(), std::string("+*"));
            QVERIFY(T.F->History.RulesModified);
            T.Stop();
            T.Beeps.clear();
        }
    }

    void ctrlZUndoesThenRedoesAndCtrlShiftZDoesNothing() {
        StartMixed();
        T.Choose("COM1", T.F->ExcludePortItem);
        const std::string Edited = T.Rules();
        QWidget* Focus = T.F->AcceptButton;
        QTest::keyClick(Focus, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(T.Rules(), std::string(Rules));
        QVERIFY(!PortMetrics->PortFlag(T.RowOf("COM1") - 1, pqExcluded));
        QTest::keyClick(Focus, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(T.Rules(), Edited);
        QTest::keyClick(Focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(Focus, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(T.Rules(), Edited);
        QVERIFY(T.F->isVisible());
    }

    void closingWithChangesAsksAndAnswersDecide() {
        StartMixed();
        const std::string Stored = Settings[siSerialSearchRules].StrValue;
        // Dismissed: the window stays, nothing is stored or lost.
        T.Choose("COM1", T.F->ExcludePortItem);
        const std::string Edited = T.Rules();
        T.Answers = {ui::TBoxAnswer::Cancel};
        T.F->close();
        QVERIFY(T.F->isVisible());
        QCOMPARE(T.Boxes.back(), std::string("Discard all changes to Serial Port Search List?"));
        QCOMPARE(T.Beeps.back(), ui::MbIconExclamation);
        QCOMPARE(T.Rules(), Edited);
        // No keeps the changes and stores them.
        T.Answers = {ui::TBoxAnswer::No};
        T.F->CancelButton->click();
        QVERIFY(!T.F->isVisible());
        QCOMPARE(Settings[siSerialSearchRules].StrValue, Edited);
        QVERIFY(SettingsChanged);
        // Yes brings back the stored rules.
        T.F->show();
        QVERIFY(!T.F->History.RulesModified);
        T.Choose("COM7", T.F->ExcludePortItem);
        T.Answers = {ui::TBoxAnswer::Yes};
        QTest::keyClick(T.F->AcceptButton, Qt::Key_Escape);
        QVERIFY(!T.F->isVisible());
        QCOMPARE(T.Rules(), Edited);
        QCOMPARE(Settings[siSerialSearchRules].StrValue, Edited);
        QVERIFY(Stored != Edited);
    }

    void acceptStoresWithoutAQuestionAndUnchangedClosesQuietly() {
        StartMixed();
        T.F->CancelButton->click();
        QVERIFY(!T.F->isVisible());
        QVERIFY(T.Boxes.empty());
        T.F->show();
        T.Choose("COM4", T.F->IncludePortItem);
        T.F->AcceptButton->click();
        QVERIFY(!T.F->isVisible());
        QVERIFY(T.Boxes.empty());
        QCOMPARE(Settings[siSerialSearchRules].StrValue,
                 std::string("+*,(+9),-5,+7,+4,-*Bluetooth*"));
        QVERIFY(!T.F->History.RulesModified);
    }

    // Rules beyond what the setting holds are named at Accept and not stored; what is
    // stored is whole rules.
    void acceptNamesTheRulesThatDidNotFit() {
        StartMixed();
        std::string Long = Rules;
        for (int I = 0; I < 12; ++I)
            Long += ",-*A rather long board name " + std::to_string(I) + "*";
        Long += ",-*Zephyr console*";
        PortMetrics->SetRules(Long);
        T.F->RefreshGrid(true);
        T.Choose("COM1", T.F->ExcludePortItem);
        T.F->AcceptButton->click();
        QVERIFY(!T.F->isVisible());
        const std::string Stored = Settings[siSerialSearchRules].StrValue;
        QVERIFY(Stored.size() <= 255);
        QCOMPARE(PortMetrics->GetRules(), Stored);
        QVERIFY(Stored.starts_with("+*,(+9),-5,+7,-1,-*Bluetooth*,-*A rather long board name 0*"));
        QCOMPARE(T.Boxes.size(), size_t(1));
        const std::string& Box = T.Boxes[0];
        QVERIFY2(Box.starts_with("The stored rules may be at most 255 characters long. These rules "
                                 "did not fit and were not stored:\r\n\r\n"),
                 Box.c_str());
        QVERIFY(Box.ends_with("\r\n-*A rather long board name 11*\r\n-*Zephyr console*"));
        QCOMPARE(T.Beeps, std::vector<unsigned>{ui::MbIconExclamation});
        // No rule is both stored and named.
        for (const std::string& Rule : PortMetrics->Rules())
            QVERIFY(Box.find("\n" + Rule) == std::string::npos);
    }

    void restoreDefaultsAsksFirst() {
        StartMixed();
        T.F->RestoreDefaultsButton->click();
        QCOMPARE(T.Boxes.back(),
                 std::string("Discard all custom rules and reset them to defaults?"));
        QCOMPARE(T.Beeps.back(), ui::MbIconExclamation);
        QCOMPARE(T.Rules(), std::string(Rules));
        T.Answers = {ui::TBoxAnswer::Yes};
        T.F->RestoreDefaultsButton->click();
        QCOMPARE(T.Rules(), std::string("+*,-*Bluetooth*,-* BT *"));
        QCOMPARE(T.F->History.UndoRules, std::string(Rules));
        QCOMPARE(T.F->CustomPortList->RowCount(), 5);
    }

    void draggingARowReordersAsTheWorkedExample() {
        T.Present = {"Communications Port (COM1)", "Standard Serial over Bluetooth link (COM4)",
                     "USB Serial Port (COM7)"};
        T.Start("+*,(7),-1,+3,-*Bluetooth*,-* BT *");
        QCOMPARE(T.GridPortIDs(), (std::vector<std::string>{"COM7", "COM1", "COM4", "COM3"}));
        QWidget* Rows = T.F->CustomPortList->viewport();
        QTest::mousePress(Rows, Qt::LeftButton, {}, T.CellPoint(1, 3));
        QCOMPARE(T.F->PressedRow, 3);
        QTest::mouseMove(Rows, T.CellPoint(1, 2));
        QTest::mouseMove(Rows, T.CellPoint(0, 1));
        // A bar on the top edge of the first row shows where the row will go.
        const QImage Dragging = T.F->CustomPortList->grab().toImage();
        const QPoint Edge = T.F->CustomPortList->CellRect(1, 1).topLeft() + QPoint(5, 0);
        QCOMPARE(Dragging.pixelColor(Edge), QColor(Qt::black));
        QCOMPARE(T.F->CustomPortList->DragRow(), 3);
        QTest::mouseRelease(Rows, Qt::LeftButton, {}, T.CellPoint(0, 1));
        QCOMPARE(T.Rules(), std::string("+*,(4),(7),(-1),(+3),-*Bluetooth*,-* BT *"));
        QCOMPARE(T.GridPortIDs(), (std::vector<std::string>{"COM4", "COM7", "COM1", "COM3"}));
        QVERIFY(PortMetrics->PortFlag(0, pqExcluded));
        QVERIFY(!PortMetrics->PortFlag(1, pqExcluded));
        QVERIFY(PortMetrics->PortFlag(2, pqExcluded));
        QVERIFY(!PortMetrics->PortFlag(3, pqPresent));
        QCOMPARE(T.F->PressedRow, 0);
        // Dropped below the last row, a row goes to the end.
        QTest::mousePress(Rows, Qt::LeftButton, {}, T.CellPoint(1, 1));
        QTest::mouseMove(Rows, QPoint(10, Rows->height() - 2));
        QTest::mouseRelease(Rows, Qt::LeftButton, {}, QPoint(10, Rows->height() - 2));
        QCOMPARE(T.GridPortIDs(), (std::vector<std::string>{"COM7", "COM1", "COM3", "COM4"}));
        // A click without a move changes nothing.
        const std::string Before = T.Rules();
        QTest::mouseClick(Rows, Qt::LeftButton, {}, T.CellPoint(1, 2));
        QCOMPARE(T.Rules(), Before);
    }

    void gridHeightFollowsTheEntriesAndScrollsPastTen() {
        T.Present = {};
        T.Start("+*");
        TPortGrid* G = T.F->CustomPortList;
        const int Row = G->RowHeight() + 1;
        QCOMPARE(G->RowHeight(), QFontMetrics(G->font()).height() + 4);
        QCOMPARE(G->RowCount(), 1);
        QCOMPARE(G->height(), 3 * Row + 4);
        QVERIFY(!G->verticalScrollBar()->isVisible());
        QCOMPARE(T.F->height(), T.F->CancelButton->geometry().bottom() + 1 + 16);
        QCOMPARE(T.F->InstructionPanel->y(), G->geometry().bottom() + 1 + 15);

        for (int I = 1; I <= 10; ++I) T.Present.push_back("Port (COM" + std::to_string(I) + ")");
        T.F->RefreshGrid(true);
        QCOMPARE(G->height(), 11 * Row + 4);
        const int Unscrolled = T.F->width();
        QCOMPARE(Unscrolled, G->width() + 32);
        QVERIFY(!G->verticalScrollBar()->isVisible());

        for (int I = 11; I <= 20; ++I) T.Present.push_back("Port (COM" + std::to_string(I) + ")");
        T.F->RefreshGrid(true);
        QCoreApplication::processEvents();
        QCOMPARE(G->RowCount(), 21);
        QCOMPARE(G->height(), 11 * Row + 4);
        QCOMPARE(G->VisibleRowCount(), 10);
        QVERIFY(G->verticalScrollBar()->isVisible());
        const int Bar = G->verticalScrollBar()->width();
        QVERIFY(Bar > 0);
        QCOMPARE(T.F->width(), Unscrolled + Bar);
        // The columns fill the grid beside the scroll bar exactly.
        QCOMPARE(G->viewport()->width(), G->ColWidth(0) + G->ColWidth(1) + G->ColWidth(2) + 3);
        QCOMPARE(T.F->CancelButton->geometry().right() + 1 + 16, T.F->width());
        QCOMPARE(T.F->AcceptButton->geometry().right() + 1 + 16, T.F->CancelButton->x());
        QCOMPARE(T.F->HeaderLabel->width(), G->width());
    }

    void descriptionColumnFitsTheLongestAndNarrowsWhenItGoes() {
        T.Present = {"Short (COM1)"};
        T.Start("+*");
        TPortGrid* G = T.F->CustomPortList;
        const int Narrow = G->ColWidth(1);
        const int NarrowWindow = T.F->width();
        const QString Long = "A rather long description of a serial port adapter with a long name";
        T.Present.push_back(Long.toStdString() + " (COM2)");
        T.F->RefreshGrid(true);
        QCOMPARE(G->ColWidth(1), QFontMetrics(G->font()).horizontalAdvance(Long) + 10);
        QVERIFY(G->ColWidth(1) > Narrow);
        std::string Hint;
        T.F->CustomPortListCanHint(1, Hint);
        QCOMPARE(Hint, std::string("Included by default"));  // shown whole, so not repeated
        T.Present.pop_back();
        T.F->RefreshGrid(true);
        QCOMPARE(G->ColWidth(1), Narrow);
        QCOMPARE(T.F->width(), NarrowWindow);
    }

    // A description wider than the screen leaves the window on the screen: the column
    // stops at the screen's edge, the text is elided, and the row's hint holds it whole.
    void aVeryLongDescriptionNeverTakesTheWindowPastTheScreen() {
        T.Present = {"Short (COM1)"};
        T.Start("+*");
        TPortGrid* G = T.F->CustomPortList;
        const QRect Screen = T.F->screen()->availableGeometry();
        T.F->move(Screen.left() + 200, Screen.top() + 50);
        std::string Path = "/dev/serial/by-id/";
        while (Path.size() < 239) Path += "usb-Vendor_Adapter_0123456789-if00-port0_";
        Path.resize(239);
        T.Present.push_back(Path + " (COM20)");
        T.F->RefreshGrid(true);
        QCoreApplication::processEvents();
        QVERIFY(T.F->frameGeometry().width() <= Screen.width());
        QVERIFY(Screen.contains(T.F->frameGeometry()));
        const QRect Accept(T.F->AcceptButton->mapToGlobal(QPoint(0, 0)), T.F->AcceptButton->size());
        QVERIFY(Screen.contains(Accept));
        QVERIFY(QFontMetrics(G->font()).horizontalAdvance(QString::fromStdString(Path)) >
                G->ColWidth(1));
        std::string Hint;
        T.F->CustomPortListCanHint(T.RowOf("COM20") - 1, Hint);
        QCOMPARE(Hint, "Included by default\r\n" + Path);
        // The hint breaks the path into lines that fit its width.
        T.F->HintWindow->TrackMouse(T.RowOf("COM20") - 1, 10, G->CellRect(1, 2).center().y());
        T.F->HintWindow->ShowHint();
        QVERIFY(T.F->HintWindow->width() <= T.F->HintWindow->MaxHintWidth);
        QStringList Shown = T.F->HintWindow->ShownText().split("\r\n");
        QVERIFY(Shown.size() > 2);
        QString Joined;
        for (int I = 1; I < Shown.size(); ++I) Joined += Shown[I].trimmed();
        QCOMPARE(Joined, QString::fromStdString(Path));
        T.F->HintWindow->CancelHint(true);
        // The row goes: the column narrows again.
        T.Present.pop_back();
        T.F->RefreshGrid(true);
        QVERIFY(T.F->width() < 500);
    }

    void removedPortTurnsAbsentOrGoesAndTheTerminalHears() {
        T.Present = {"Board A (COM5)", "Board B (COM7)", "Board C (COM9)"};
        T.Start("+*,(-5),+7");
        std::vector<std::pair<int, std::string>> Told;
        auto Terminal = PortMetrics->OnPortChange;
        PortMetrics->OnPortChange = [&](TPortMetrics* Sender, int Kind, const std::string& ID) {
            Told.emplace_back(Kind, ID);
            Terminal(Sender, Kind, ID);
        };
        T.Present = {"Board B (COM7)", "Board C (COM9)"};
        T.F->DeviceChange(1, "COM5");
        QCOMPARE(T.F->CustomPortList->Cell(1, T.RowOf("COM5")), QString("<port unknown>"));
        QCOMPARE(T.F->CustomPortList->Cell(2, T.RowOf("COM5")), QString("No"));
        T.Present = {"Board C (COM9)"};
        T.F->DeviceChange(1, "COM7");
        QCOMPARE(T.F->CustomPortList->Cell(2, T.RowOf("COM7")), QString("No"));
        T.Present = {};
        T.F->DeviceChange(1, "com9");
        QCOMPARE(T.RowOf("COM9"), -1);
        QCOMPARE(T.GridPortIDs(), (std::vector<std::string>{"COM5", "COM7"}));
        // Hidden, the window still passes the news on, and refills at its next showing.
        T.F->reject();
        T.Present = {"Board C (COM9)"};
        T.F->DeviceChange(0, "COM9");
        QCOMPARE(T.RowOf("COM9"), -1);
        QCOMPARE(PortMetrics->Count(), 3);
        const std::vector<std::pair<int, std::string>> Expected{
            {1, "COM5"}, {1, "COM7"}, {1, "COM9"}, {0, "COM9"}};
        QCOMPARE(Told, Expected);
        T.F->show();
        QVERIFY(T.RowOf("COM9") > 0);
    }

    void aScanErrorIsShownAndTheGridKeepsItsRows() {
        StartMixed();
        T.ScanFails = true;
        T.F->RefreshGrid(true);
        QCOMPARE(T.Boxes, std::vector<std::string>{"The serial ports could not be listed."});
        QCOMPARE(T.Beeps, std::vector<unsigned>{ui::MbIconHand});
        QCOMPARE(T.GridPortIDs(),
                 (std::vector<std::string>{"COM9", "COM1", "COM4", "COM5", "COM7"}));
    }

    void windowOffEveryScreenOpensCentred() {
        StartMixed();
        T.F->reject();
        T.F->move(5000, 3000);
        T.F->show();
        const QRect Screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(T.F->geometry().center(), Screen.center());
        // A window on the screen stays where it is.
        T.F->reject();
        T.F->move(100, 90);
        T.F->show();
        QCOMPARE(T.F->pos(), QPoint(100, 90));
    }

    void pressedRowIsHighlightedUntilRelease() {
        StartMixed();
        QWidget* Rows = T.F->CustomPortList->viewport();
        const QPoint P = T.CellPoint(1, 2);
        QTest::mousePress(Rows, Qt::LeftButton, {}, P);
        QCOMPARE(T.F->PressedRow, 2);
        const QImage Pressed = T.F->CustomPortList->grab().toImage();
        const QPoint InGrid = T.F->CustomPortList->CellRect(1, 2).topLeft() + QPoint(1, 1);
        QCOMPARE(Pressed.pixelColor(InGrid), T.F->palette().color(QPalette::Highlight));
        QTest::mouseRelease(Rows, Qt::LeftButton, {}, P);
        QCOMPARE(T.F->PressedRow, 0);
        QCOMPARE(T.F->MenuRow, 2);
        const QImage Released = T.F->CustomPortList->grab().toImage();
        QCOMPARE(Released.pixelColor(InGrid), T.F->palette().color(QPalette::Base));
    }

    void hintTextsSayWhatDecidedTheRow() {
        StartMixed();
        struct TCase {
            const char* PortID;
            const char* Hint;
        };
        const TCase Cases[] = {
            {"COM1", "Included by default"},
            {"COM4", "Excluded by Port Description rule"},
            {"COM5", "Excluded by Port ID rule"},
            {"COM7", "Included by Port ID rule"},
            {"COM9", "Included by Port ID rule\r\n(This port is currently absent)"},
        };
        for (const TCase& C : Cases) {
            std::string Text;
            QVERIFY(T.F->CustomPortListCanHint(T.RowOf(C.PortID) - 1, Text));
            QCOMPARE(QString::fromStdString(Text), QString(C.Hint));
        }
        PortMetrics->SetRules("-*");
        T.F->RefreshGrid(true);
        std::string Text;
        T.F->CustomPortListCanHint(T.RowOf("COM1") - 1, Text);
        QCOMPARE(Text, std::string("Excluded by default"));
    }

    void hoveringARowShowsItsHintCentred() {
        StartMixed();
        TPHintWindow* Hint = T.F->HintWindow;
        QCOMPARE(Hint->ShowDelay, 750);
        QCOMPARE(Hint->HideDelay, 2500);
        QCOMPARE(Hint->SwitchDelay, 50);
        QVERIFY(Hint->CenterLines);
        QWidget* Rows = T.F->CustomPortList->viewport();
        T.Hover(Rows, T.CellPoint(1, T.RowOf("COM9")));
        QCOMPARE(Hint->CurrentItem, T.RowOf("COM9") - 1);
        QTRY_VERIFY_WITH_TIMEOUT(Hint->Showing, 5000);
        QVERIFY(Hint->isVisible());
        const QStringList Lines = Hint->ShownText().split("\r\n");
        QCOMPARE(Lines.size(), 2);
        QCOMPARE(Lines[0].trimmed(), QString("Included by Port ID rule"));
        QVERIFY(Lines[0].startsWith(' '));
        QCOMPARE(Lines[1], QString("(This port is currently absent)"));
        // The hint sits 20 pixels below the mouse.
        const QPoint Mouse = Rows->mapToGlobal(T.CellPoint(1, T.RowOf("COM9")));
        QCOMPARE(Hint->geometry().topLeft(), Mouse + QPoint(0, 20));
        // A button press ends it; the header row has none.
        QTest::mousePress(Rows, Qt::LeftButton, {}, T.CellPoint(1, 1));
        QVERIFY(!Hint->isVisible());
        QTest::mouseRelease(Rows, Qt::LeftButton, {}, T.CellPoint(1, 1));
        T.Hover(T.RowWidget(0), T.CellPoint(1, 0));
        QCOMPARE(Hint->CurrentItem, -1);
        QVERIFY(!Hint->Timer->isActive());
    }
};

QTEST_MAIN(PortListTest)
#include "PortListTest.moc"
