// The Port Description rule dialog, alone and as the port list window runs it.
#include "PortListFixture.h"

class PortDescTest : public QObject {
    Q_OBJECT
    TPortListFixture T;
    TPortDescForm* D = nullptr;

    static constexpr const char* Defaults = "+*,-*Bluetooth*,-* BT *";
    void Start(const std::string& Rules = Defaults) {
        T.Present = {"Communications Port (COM1)", "Standard Serial over Bluetooth link (COM4)",
                     "USB Serial Port (COM7)", "Port, 2 (COM12)"};
        T.Start(Rules);
        D = T.F->PortDescForm;
    }
    // Executes the dialog and runs While while it is open; closes it with Cancel if While
    // leaves it open.
    void WhileOpen(const std::function<void()>& While) {
        T.WhenShown(D, [this, While] {
            While();
            if (D->isVisible()) D->CancelButton->click();
        });
    }
    int Run(int RuleIndex, const std::string& Description, const std::function<void()>& While) {
        WhileOpen(While);
        return D->Execute(RuleIndex, Description);
    }
    void TypeText(const QString& Text) {
        D->DescriptionEdit->selectAll();
        QTest::keyClick(D->DescriptionEdit, Qt::Key_Backspace);
        // The test keyboard types ASCII only; other characters arrive as a paste would.
        bool Ascii = true;
        for (QChar C : Text) Ascii = Ascii && C.unicode() < 128;
        if (Ascii)
            QTest::keyClicks(D->DescriptionEdit, Text);
        else
            D->DescriptionEdit->insert(Text);
    }
    QString Purpose() const { return D->PurposeLabel->text(); }

private slots:
    void init() { T.Reset(); }
    void cleanup() { T.Stop(); }

    void newRuleForADefaultPortProposesItsOpposite() {
        Start();
        const int Row = T.RowOf("COM7");
        QString Choice, Text;
        int Count = -1;
        QPoint Corner;
        WhileOpen([&] {
            Choice = D->FilterComboBox->currentText();
            Text = D->DescriptionEdit->text();
            Count = D->MatchCount;
            Corner = D->geometry().topLeft();
            QCOMPARE(Purpose(),
                     QString("Serial ports matching the description below will be excluded "
                             "from the search."));
            QCOMPARE(D->MatchCountLabel->text(), QString("1"));
            QCOMPARE(D->PurposeLabel->width(), 361);
            QCOMPARE(D->focusWidget(), D->DescriptionEdit);
            D->OkayButton->click();
        });
        T.Choose(Row, T.F->FilterPortsByDescriptionItem);
        QCOMPARE(Choice, QString("Exclude"));
        QCOMPARE(Text, QString("USB Serial Port"));
        QCOMPARE(Count, 1);
        const QRect Cell = T.F->CustomPortList->CellRect(1, Row);
        QCOMPARE(Corner, T.F->CustomPortList->mapToGlobal(Cell.bottomLeft() + QPoint(3, 4)));
        QVERIFY(T.Boxes.empty());
        QCOMPARE(T.Rules(), std::string("+*,-*Bluetooth*,-* BT *,-USB Serial Port"));
        QCOMPARE(T.F->History.UndoRules, std::string(Defaults));
        QVERIFY(PortMetrics->PortFlag(T.RowOf("COM7") - 1, pqExcluded));
        // Under the rules "-*" the proposal is to include.
        PortMetrics->SetRules("-*");
        T.F->RefreshGrid(true);
        Run(-1, "Communications Port",
            [&] { QCOMPARE(D->FilterComboBox->currentText(), QString("Include")); });
    }

    void proposalEscapesTheDescription() {
        Start();
        QString Text;
        int Count = -1;
        Run(-1, "Port, 2", [&] {
            Text = D->DescriptionEdit->text();
            Count = D->MatchCount;
        });
        QCOMPARE(Text, QString("Port\\, 2"));
        QCOMPARE(Count, 1);
    }

    void editingARuleShowsItAsStoredAndReplacesItInPlace() {
        Start();
        QString Choice, Text;
        WhileOpen([&] {
            Choice = D->FilterComboBox->currentText();
            Text = D->DescriptionEdit->text();
            TypeText("*serial over*");
            D->OkayButton->click();
        });
        T.Choose("COM4", T.F->EditPortDescriptionRuleItem);
        QCOMPARE(Choice, QString("Exclude"));
        QCOMPARE(Text, QString("*Bluetooth*"));
        QCOMPARE(T.Rules(), std::string("+*,-*serial over*,-* BT *"));
    }

    void typingCountsMatchesAndTheChoiceLeavesTheCount() {
        Start();
        T.Present.push_back("usb thing (COM8)");
        T.Present.push_back("My USB (COM9)");
        T.F->RefreshGrid(true);
        Run(-1, "x", [&] {
            TypeText("usb*");
            QCOMPARE(D->MatchCount, 2);
            QCOMPARE(D->MatchCountLabel->text(), QString("2"));
            TypeText("*");
            QCOMPARE(D->MatchCount, 6);
            QTest::keyClick(D->FilterComboBox, Qt::Key_Up);
            QCOMPARE(D->FilterComboBox->currentText(), QString("Include"));
            QCOMPARE(Purpose(),
                     QString("Serial ports matching the description below will be included in "
                             "the search."));
            QCOMPARE(D->MatchCount, 6);
            // Text pasted without a key counts too.
            D->DescriptionEdit->selectAll();
            D->DescriptionEdit->insert("*Bluetooth*");
            QCOMPARE(D->MatchCount, 1);
        });
    }

    void invalidPatternsNeverLeaveTheDialog() {
        Start();
        struct TCase {
            const char* Text;
            const char* Message;
        };
        const TCase Cases[] = {
            {"a,b",
             "Invalid Description at character# 2.\r\n\r\nComma characters  ( , )  must be "
             "\"escaped\"  ( \\, )  in the Description."},
            {"abc\\",
             "Invalid Description at character# 4.\r\n\r\nBackslash characters  ( \\ )  must be "
             "escaped  ( \\\\ )  in the Description."},
            // Characters are counted, not the bytes that hold them.
            {"\u00fc,\u00df*",
             "Invalid Description at character# 2.\r\n\r\nComma characters  ( , )  must be "
             "\"escaped\"  ( \\, )  in the Description."},
            {"\u00fc\u00df\u20ac\\x",
             "Invalid Description at character# 4.\r\n\r\nBackslash characters  ( \\ )  must be "
             "escaped  ( \\\\ )  in the Description."},
        };
        for (const TCase& C : Cases) {
            T.Boxes.clear();
            T.Beeps.clear();
            bool StayedOpen = false;
            Run(-1, "x", [&] {
                TypeText(QString::fromUtf8(C.Text));
                D->OkayButton->click();
                StayedOpen = D->isVisible();
            });
            QVERIFY(StayedOpen);
            QCOMPARE(T.Boxes, std::vector<std::string>{C.Message});
            QCOMPARE(T.Beeps, std::vector<unsigned>{ui::MbIconHand});
        }
    }

    // A pattern that begins with a digit or a blank stays the description rule the dialog
    // counted: no Port ID rule, no row for an absent port, and it edits as it was typed.
    void patternsBeginningWithADigitOrBlankStayDescriptionRules() {
        Start();
        T.Present.push_back("2nd Board (COM3)");
        T.Present.push_back(" BTX Dongle (COM2)");
        T.F->RefreshGrid(true);
        struct TCase {
            const char* Typed;
            const char* Stored;
            const char* Matched;  // the port it decides
        } const Cases[] = {
            {"2*", "-\\2*", "COM3"},
            {" BT*", "-\\ BT*", "COM2"},
        };
        for (const TCase& C : Cases) {
            PortMetrics->SetRules(Defaults);
            T.F->RefreshGrid(true);
            const int Rows = T.F->CustomPortList->RowCount();
            int Count = -1;
            WhileOpen([&] {
                TypeText(C.Typed);
                Count = D->MatchCount;
                D->OkayButton->click();
            });
            T.Choose("COM7", T.F->FilterPortsByDescriptionItem);
            QCOMPARE(Count, 1);
            QCOMPARE(T.Rules(), std::string(Defaults) + "," + C.Stored);
            QCOMPARE(T.F->CustomPortList->RowCount(), Rows);
            std::string Hint;
            T.F->CustomPortListCanHint(T.RowOf(C.Matched) - 1, Hint);
            QCOMPARE(Hint, std::string("Excluded by Port Description rule"));
            QString Shown;
            WhileOpen([&] { Shown = D->DescriptionEdit->text(); });
            T.Choose(C.Matched, T.F->EditPortDescriptionRuleItem);
            QCOMPARE(Shown, QString(C.Typed));
            T.Answers = {ui::TBoxAnswer::No};
            T.Choose(C.Matched, T.F->RemovePortDescriptionRuleItem);
            QVERIFY(QString::fromStdString(T.Boxes.back())
                        .endsWith("not currently affecting any other ports.)"));
        }
    }

    // The proposal for an adapter named by the kernel keeps matching it under its next name.
    void proposalFollowsTheAdapterToItsNextKernelName() {
        Start();
        T.Present.push_back("FT232R USB UART (ttyUSB0) (COM5)");
        T.F->RefreshGrid(true);
        QString Proposed;
        WhileOpen([&] {
            Proposed = D->DescriptionEdit->text();
            D->OkayButton->click();
        });
        T.Choose("COM5", T.F->FilterPortsByDescriptionItem);
        QCOMPARE(Proposed, QString("FT232R USB UART (ttyUSB*)"));
        QCOMPARE(T.Rules(), std::string(Defaults) + ",-FT232R USB UART (ttyUSB*)");
        T.Present.pop_back();
        T.F->DeviceChange(1, "COM5");
        T.Present.push_back("FT232R USB UART (ttyUSB1) (COM5)");
        T.F->DeviceChange(0, "COM5");
        QCOMPARE(T.F->CustomPortList->Cell(1, T.RowOf("COM5")),
                 QString("FT232R USB UART (ttyUSB1)"));
        QVERIFY(PortMetrics->PortFlag(T.RowOf("COM5") - 1, pqExcluded));
    }

    void patternWithoutMatchesAsksAndNoReturnsToTheDialog() {
        Start();
        bool StayedOpen = false;
        QString After;
        T.Answers = {ui::TBoxAnswer::No, ui::TBoxAnswer::Yes};
        const int Result = Run(-1, "x", [&] {
            TypeText("nothing like it");
            D->OkayButton->click();
            StayedOpen = D->isVisible();
            After = D->DescriptionEdit->text();
            D->OkayButton->click();
        });
        QVERIFY(StayedOpen);
        QCOMPARE(After, QString("nothing like it"));
        QCOMPARE(Result, int(QDialog::Accepted));
        QCOMPARE(T.Boxes.size(), size_t(2));
        QCOMPARE(T.Boxes[0],
                 std::string("Port Description rule \"nothing like it\" does not match any "
                             "present serial ports!\r\n\r\nIf you save this Port Description "
                             "rule, it may match a serial port in the future, however you will "
                             "not be able to edit this rule again until such a port is "
                             "present.\r\n\r\nContinue saving this Port Description rule?"));
        QCOMPARE(T.Beeps.front(), ui::MbIconExclamation);
    }

    void emptyTextAddsNoRuleAndRemovesAnEditedOne() {
        Start();
        T.Answers = {ui::TBoxAnswer::Yes};
        WhileOpen([&] {
            TypeText("");
            QCOMPARE(D->MatchCount, 0);
            D->OkayButton->click();
        });
        T.Choose("COM7", T.F->FilterPortsByDescriptionItem);
        QCOMPARE(T.Boxes.size(), size_t(1));
        QCOMPARE(T.Rules(), std::string(Defaults));
        T.Answers = {ui::TBoxAnswer::Yes};
        WhileOpen([&] {
            TypeText("");
            D->OkayButton->click();
        });
        T.Choose("COM4", T.F->EditPortDescriptionRuleItem);
        QCOMPARE(T.Rules(), std::string("+*,-* BT *"));
    }

    void cancelChangesNothing() {
        Start();
        WhileOpen([&] {
            TypeText("*");
            QTest::keyClick(D->DescriptionEdit, Qt::Key_Escape);
        });
        T.Choose("COM4", T.F->EditPortDescriptionRuleItem);
        QCOMPARE(T.Rules(), std::string(Defaults));
        QVERIFY(!T.F->History.RulesModified);
        QVERIFY(T.F->History.UndoRules.empty());
    }
};

QTEST_MAIN(PortDescTest)
#include "PortDescTest.moc"
