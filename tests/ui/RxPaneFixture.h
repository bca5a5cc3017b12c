#pragma once
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>

#include "App.h"
#include "DebugFormProbe.h"
#include "TerminalRun.h"
#include "TestSettingsKey.h"
#include "boxes/MessageBox.h"
#include "settings/Global.h"
#include "terminal/Debug.h"

// The terminal window shown with no port, and ways to put text into its receive pane and
// to size the pane in whole rows.
class TRxPaneFixture {
protected:
    // A fresh settings folder for every start, so that no window size carries over.
    std::unique_ptr<QTemporaryDir> Config;
    std::unique_ptr<TTestSettingsKey> OwnKey;

    void Start(const char* FontSize = "8") {
        Config = std::make_unique<QTemporaryDir>();
        OwnKey.reset();
        OwnKey = std::make_unique<TTestSettingsKey>();
        qputenv("XDG_CONFIG_HOME", Config->path().toLocal8Bit());
        StartTerminal({}, [FontSize] {
            WarnOnEveryBox();
            Settings[siDebugFtSize].SetStrValue(FontSize);
        });
        QVERIFY(QTest::qWaitForWindowExposed(DebugForm));
    }
    void Stop() { StopTerminal(); }

    static TDebugForm& F() { return *DebugForm; }
    static TRxScreen& Screen() { return FormProbe().RxScreen(); }

    static void Feed(const std::string& Bytes) {
        Screen().InterpretRxData(reinterpret_cast<const uint8_t*>(Bytes.data()),
                                 static_cast<int>(Bytes.size()));
    }
    // Text wraps at column 127 only, whatever the pane's width.
    static void FullLines() {
        Settings[siDebugWrap].SetStrValue("Page");
        Settings[siDebugWidth].SetStrValue("128");
        Screen().TakeSettings();
    }
    // Lines "line 0" to "line N-1", the cursor left at the end of the last.
    static void FeedLines(int N) {
        std::string Text;
        for (int I = 0; I < N; ++I) Text += (I > 0 ? "\rline " : "line ") + std::to_string(I);
        Feed(Text);
    }
    // Makes the pane Rows rows high through the window's height.
    static void ResizePaneTo(int Rows) {
        // A taller transmit pane leaves room to shrink the window.
        if (F().Transmitter->height() < 100) F().Splitter->OnDrag(F().Transmitter->y() + 100);
        const int Needed = Rows * F().RowHeight + F().HScrollBar->height() + 4;
        F().resize(F().width(), F().height() + Needed - F().RxPanel->height());
        QCoreApplication::processEvents();
        QCOMPARE(Screen().VisibleRows(), Rows);
    }
    static void ResizeTo(int Width, int Height) {
        F().resize(Width, Height);
        QCoreApplication::processEvents();
    }
    // A point inside the cell of Column in the Row-th row of the view.
    static QPoint InCell(int Column, int ViewRow) {
        return {3 + Column * F().CharWidth + 1, 1 + ViewRow * F().RowHeight + 1};
    }
    // The boundary before Column, on the Row-th row of the view: where a drag ends there.
    static QPoint AtBoundary(int Column, int ViewRow) {
        return {3 + Column * F().CharWidth, 1 + ViewRow * F().RowHeight + 1};
    }
};
