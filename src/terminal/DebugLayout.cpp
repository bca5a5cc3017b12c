// Layout of the terminal window and the appearance of its panes.
#include <QFontMetrics>
#include <QResizeEvent>

#include "settings/Global.h"
#include "terminal/Debug.h"

namespace {
constexpr int Margin = 6;
}

void TDebugForm::AlignPanels() {
    const int W = width(), H = height();
    const int ButtonHeight = ButtonPanel->height() > 0 ? ButtonPanel->height() : 45;
    Panel0->setGeometry(0, 0, W, Margin);
    ButtonPanel->setGeometry(0, H - ButtonHeight, W, ButtonHeight);
    const int MiddleHeight = std::max(0, H - Margin - ButtonHeight);
    Panel2->setGeometry(0, Margin, Margin, MiddleHeight);
    Panel1->setGeometry(W - Margin, Margin, Margin, MiddleHeight);
    TxRxPanel->setGeometry(Margin, Margin, std::max(0, W - 2 * Margin), MiddleHeight);

    const int Inner = std::max(0, TxRxPanel->width() - 2);
    const int TxHeight = Transmitter->height();
    Transmitter->setGeometry(1, 1, Inner, TxHeight);
    Splitter->setGeometry(1, 1 + TxHeight, Inner, 4);
    const int RxTop = 1 + TxHeight + 4;
    RxPanel->setGeometry(1, RxTop, Inner, std::max(0, TxRxPanel->height() - 1 - RxTop));
}

void TDebugForm::SetTransmitterHeight(int Height) {
    // Neither pane may get smaller than the splitter's minimum size.
    const int Room = TxRxPanel->height() - 2 - 4;
    Height = std::min(Height, Room - SplitterMinSize);
    Height = std::max(Height, SplitterMinSize);
    Transmitter->resize(Transmitter->width(), std::max(Height, 1));
    AlignPanels();
}

void TDebugForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    AlignPanels();
}

void TDebugForm::ApplyAppearance() {
    const int Size = static_cast<int>(TextToInt(Settings[siDebugFtSize].StrValue));
    QFont PaneFont("Courier New");
    PaneFont.setPointSize(std::clamp(Size, 1, 200));
    Transmitter->setFont(PaneFont);
    QPalette Tx = Transmitter->palette();
    Tx.setColor(QPalette::Base, ColorFromWin(Settings[siTxBgColor].IntValue));
    Tx.setColor(QPalette::Text, ColorFromWin(Settings[siTxFtColor].IntValue));
    Transmitter->setPalette(Tx);
    Receiver->setFont(PaneFont);
    QPalette Rx = RxPanel->palette();
    Rx.setColor(QPalette::Window, ColorFromWin(Settings[siRxBgColor].IntValue));
    Rx.setColor(QPalette::WindowText, ColorFromWin(Settings[siRxFtColor].IntValue));
    RxPanel->setPalette(Rx);
    Receiver->setPalette(Rx);
    QFontMetrics Metrics(PaneFont);
    RowHeight = Metrics.height();
    CharWidth = Metrics.horizontalAdvance('M');
    Transmitter->setLineWrapMode(Settings[siDebugWrap].StrValue == "Pane"
                                     ? QPlainTextEdit::WidgetWidth
                                     : QPlainTextEdit::NoWrap);
    if (ShowComplete) LayoutReceiver();
}

void TDebugForm::LayoutReceiver() {
    const int PaneRight = RxPanel->width() - 1, PaneBottom = RxPanel->height() - 1;
    const int HHeight = HScrollBar->sizeHint().height(), VWidth = VScrollBar->sizeHint().width();
    Receiver->setGeometry(0, 0, RxPanel->width(), RxPanel->height());
    VScrollBar->setGeometry(PaneRight - VWidth, 2, VWidth, PaneBottom - HHeight - 2);
    HScrollBar->setGeometry(2, PaneBottom - HHeight + 1, PaneRight - VWidth - 2, HHeight);
    SpacePanel->setGeometry(VScrollBar->x(), HScrollBar->y() - 1, VWidth + 1, HHeight + 1);
    Receiver->update();
}

void TDebugForm::ClearRxBuffers(bool Repaint) {
    if (Repaint) Receiver->update();
}

void TDebugForm::FreeReceiveMemory() {}
