#pragma once
// Starts the program in-process over a fake scanner with the Serial Port Search List window
// shown, and drives the window's grid and menu as a user does.
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

#include "App.h"
#include "FakeScanner.h"
#include "TerminalRun.h"
#include "TestSettingsKey.h"
#include "boxes/MessageBox.h"
#include "portlist/PortListForm.h"
#include "ports/PortMetrics.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

// The fake scanner, failing on request.
class TFailingScanner : public TFakeScanner {
public:
    TFailingScanner(std::vector<std::string>* Names, const bool* Fail)
        : TFakeScanner(Names), Fail(Fail) {}
    std::vector<std::string> PresentPortNames() override {
        if (*Fail) throw std::runtime_error("The serial ports could not be listed.");
        return TFakeScanner::PresentPortNames();
    }

private:
    const bool* Fail;
};

class TPortListFixture {
public:
    std::vector<std::string> Present;
    bool ScanFails = false;
    std::vector<std::string> Boxes;
    std::deque<ui::TBoxAnswer> Answers;  // given in turn; No once they run out
    std::function<void()> DuringBox;     // runs once, while the next box is up
    std::vector<unsigned> Beeps;
    QTemporaryDir Config;
    TTestSettingsKey OwnKey;

    TPortListForm* F = nullptr;

    void Start(const std::string& Rules) {
        qputenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit());
        StartTerminal(
            [&] {
                FreePortMetrics();
                CreatePortMetrics(std::make_unique<TFailingScanner>(&Present, &ScanFails));
                Settings[siSerialSearchRules].SetStrValue(Rules);
            },
            [this] {
                ui::SetMessageBoxHandler(
                    [this](ui::TBoxKind, const std::string&, const std::string& T) {
                        Boxes.push_back(T);
                        if (DuringBox) std::exchange(DuringBox, nullptr)();
                        if (Answers.empty()) return ui::TBoxAnswer::No;
                        const ui::TBoxAnswer A = Answers.front();
                        Answers.pop_front();
                        return A;
                    });
                ui::SetBeepHandler([this](unsigned Type) { Beeps.push_back(Type); });
            });
        F = PortListForm;
        F->show();
        QCoreApplication::processEvents();
    }
    // Forgets what earlier cases were asked and answered.
    void Reset() {
        Boxes.clear();
        Answers.clear();
        Beeps.clear();
        DuringBox = nullptr;
    }
    void Stop() {
        if (!F) return;
        F->History.RulesModified = false;
        F->reject();
        StopTerminal();
        F = nullptr;
        ScanFails = false;
    }

    // The widget of the grid where the mouse's events for Row arrive, and the middle of a
    // cell in its coordinates.
    QWidget* RowWidget(int Row) const {
        return Row == 0 ? F->CustomPortList->horizontalHeader()->viewport()
                        : F->CustomPortList->viewport();
    }
    QPoint CellPoint(int Col, int Row) const {
        const QPoint InGrid = F->CustomPortList->CellRect(Col, Row).center();
        return RowWidget(Row)->mapFrom(F->CustomPortList, InGrid);
    }
    int RowOf(const std::string& PortID) const {
        for (int Row = 1; Row < F->CustomPortList->RowCount(); ++Row)
            if (F->CustomPortList->Cell(0, Row).toStdString() == PortID) return Row;
        return -1;
    }
    std::vector<std::string> GridPortIDs() const {
        std::vector<std::string> IDs;
        for (int Row = 1; Row < F->CustomPortList->RowCount(); ++Row)
            IDs.push_back(F->CustomPortList->Cell(0, Row).toStdString());
        return IDs;
    }

    // The mouse moves over Widget with no button held.
    static void Hover(QWidget* Widget, QPoint P) {
        QMouseEvent Move(QEvent::MouseMove, P, Widget->mapToGlobal(P), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(Widget, &Move);
    }

    // Runs Do once Window shows (a modal window that is about to open).
    static void WhenShown(QWidget* Window, std::function<void()> Do) {
        auto* Poll = new QTimer(Window);
        QObject::connect(Poll, &QTimer::timeout, Window, [Window, Poll, Do] {
            if (!Window->isVisible()) return;
            Poll->deleteLater();
            Poll->stop();
            Do();
        });
        Poll->start(1);
    }

    // Right-clicks Row and, while the menu is open, runs While with it; then the menu closes
    // with the item that While activates, if any.
    void RightClick(int Row, const std::function<void(QMenu*)>& While) {
        QMenu* Menu = F->PortsListPopup;
        QTimer::singleShot(0, [Menu, While] {
            While(Menu);
            if (Menu->isVisible()) QTest::keyClick(Menu, Qt::Key_Escape);
        });
        QWidget* Target = RowWidget(Row);
        const QPoint P = Row < 0 ? QPoint(5, Target->height() - 2) : CellPoint(1, Row);
        QTest::mousePress(Target, Qt::RightButton, {}, P);
        QTest::mouseRelease(Target, Qt::RightButton, {}, P);
    }
    // The captions of the items the menu offers for Row, separators left out.
    QStringList Offered(int Row) {
        QStringList Captions;
        RightClick(Row, [&](QMenu* Menu) {
            for (QAction* Item : Menu->actions())
                if (Item->isVisible() && !Item->isSeparator()) Captions << Item->text();
        });
        return Captions;
    }
    // Chooses Item from the menu of Row.
    void Choose(int Row, QAction* Item) {
        RightClick(Row, [Item](QMenu* Menu) {
            QVERIFY2(Item->isVisible(), qPrintable(Item->text()));
            Menu->setActiveAction(Item);
            QTest::keyClick(Menu, Qt::Key_Return);
        });
    }
    void Choose(const std::string& PortID, QAction* Item) { Choose(RowOf(PortID), Item); }
    std::string Rules() const { return PortMetrics->GetRules(); }
};
