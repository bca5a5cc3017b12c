// Layout of the terminal window and the appearance of its panes.
#include <QFontMetrics>
#include <QResizeEvent>
#include <limits>
#include <string_view>

#include "settings/Global.h"
#include "terminal/Debug.h"
#include "ui/WindowFont.h"

namespace {

constexpr int Margin = 6;
constexpr int SecondRowBit = 128;

// Each bottom-panel control's place in the one-row layout, "left,top", and for the four
// buttons also in the two-row layout after a '/'. Indexed by the control's tag number.
const char* const ButtonPositions[20] = {
    "",        "006,004",         "006,017",         "077,004",         "077,017",
    "148,009", "165,006",         "148,028",         "165,025",         "190,004",
    "191,028", "208,025",         "241,004",         "242,028",         "259,025",
    "290,014", "360,010/048,047", "431,010/119,047", "502,010/190,047", "573,010/261,047"};

int TagOf(const QWidget* Control) {
    return Control->property("tag").toInt();
}

}  // namespace

void TDebugForm::MeasureButtonGroups() {
    for (int G = 0; G < 2; ++G) {
        GroupMinLeft[G] = std::numeric_limits<int32_t>::max();
        GroupMaxRight[G] = 0;
        GroupOffset[G] = 0;
    }
    for (QWidget* Control : ButtonPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int Tag = TagOf(Control);
        if (Tag <= 0) continue;
        const int G = Tag / SecondRowBit;
        GroupMinLeft[G] = std::min(GroupMinLeft[G], Control->x());
        GroupMaxRight[G] = std::max(GroupMaxRight[G], Control->x() + Control->width());
    }
}

void TDebugForm::FormResize() {
    const int FormWidth = width();
    const auto Controls = ButtonPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (FormWidth < 646 && PrevFormWidth >= 646) {
        ButtonPanel->resize(ButtonPanel->width(), 79);
        for (QWidget* Control : Controls) {
            const int Tag = TagOf(Control);
            if (Tag <= 0) continue;
            const std::string_view Text = ButtonPositions[Tag & 127];
            if (Text.size() <= 7) continue;
            Control->move(static_cast<int>(TextToInt(Text.substr(8, 3))),
                          static_cast<int>(TextToInt(Text.substr(12, 3))));
            Control->setProperty("tag", Tag | SecondRowBit);
        }
        MeasureButtonGroups();
    } else if (FormWidth >= 646 && PrevFormWidth < 646) {
        for (QWidget* Control : Controls) {
            const int Tag = TagOf(Control);
            if (Tag <= 0) continue;
            const std::string_view Text = ButtonPositions[Tag & 127];
            if (Text.empty()) continue;
            Control->move(static_cast<int>(TextToInt(Text.substr(0, 3))),
                          static_cast<int>(TextToInt(Text.substr(4, 3))));
            Control->setProperty("tag", Tag & ~SecondRowBit);
        }
        ButtonPanel->resize(ButtonPanel->width(), 45);
        MeasureButtonGroups();
    }
    PrevFormWidth = FormWidth;
    for (int G = 0; G < 2; ++G) {
        if (GroupMaxRight[G] == 0) continue;  // no controls in this row
        GroupOffset[G] = (FormWidth - (GroupMaxRight[G] - GroupMinLeft[G])) / 2 - GroupMinLeft[G];
        GroupMinLeft[G] += GroupOffset[G];
        GroupMaxRight[G] += GroupOffset[G];
    }
    for (QWidget* Control : Controls) {
        const int Tag = TagOf(Control);
        if (Tag > 0) Control->move(Control->x() + GroupOffset[Tag / SecondRowBit], Control->y());
    }
}

void TDebugForm::SplitterMoved() {
    if (Transmitter->y() > 1) Transmitter->move(Transmitter->x(), 1);
    if (Transmitter->height() < MinTxHeight) Transmitter->resize(Transmitter->width(), MinTxHeight);
    AlignPanels();
    if (RxPanel->height() < MinTxHeight - 1) {
        // What is left once the receive pane has its minimum: the window's client height
        // less the top margin, the button panel, the splitter and the panel's frame.
        const int Frame = TxRxPanel->height() - TxRxPanel->contentsRect().height();
        Transmitter->resize(Transmitter->width(), height() - Panel0->height() -
                                                      ButtonPanel->height() - Splitter->height() -
                                                      Frame - MinTxHeight + 1);
        AlignPanels();
    }
    if (ShowComplete) LayoutReceiver();
    Transmitter->setFocus();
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
    if (ShowComplete) LayoutReceiver();
}

void TDebugForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FormResize();
    AlignPanels();
    if (ShowComplete) LayoutReceiver();
}

void TDebugForm::ApplyAppearance() {
    RxScreen.TakeSettings();
    const int Size = static_cast<int>(TextToInt(Settings[siDebugFtSize].StrValue));
    QFont PaneFont = ui::FixedPitchFont("Courier New");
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
    // The extent of the text "M" in whole pixels: a line of text is as high as its font.
    const QFontMetrics Metrics(PaneFont);
    RowHeight = Metrics.height();
    CharWidth = Metrics.horizontalAdvance(QStringLiteral("M"));
    Receiver->SetCellSize(RowHeight, CharWidth);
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
    // A click beside a thumb moves by the pane's size before this layout.
    VScrollBar->setPageStep(std::max(RxScreen.VisibleRows(), 1));
    HScrollBar->setPageStep(std::max(RxScreen.VisibleCols(), 1));
    if (RowHeight > 0 && CharWidth > 0) {
        PaneRows = std::max(0, (PaneBottom - HHeight - 3) / RowHeight);
        PaneCols = std::max(0, (PaneRight - VWidth - 4) / CharWidth);
    }
    RxScreen.ApplyLayout();
}
