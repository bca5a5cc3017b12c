// The grid of the Serial Port Search List window: filling, layout, drawing, mouse and hints.
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <exception>

#include "boxes/MessageBox.h"
#include "portlist/PortListForm.h"
#include "ports/PortMetrics.h"

namespace {

constexpr int PresentCol = 2;
constexpr int DescriptionCol = 1;

}  // namespace

void TPortListForm::RefreshGrid(bool Rescan) {
    if (Rescan) {
        try {
            PortMetrics->Refresh();
        } catch (const std::exception& E) {
            ui::MessageBeep(ui::MbIconHand);
            ui::ShowMessageBox(ui::TBoxKind::Error, E.what());
            return;
        }
    }
    const int Count = PortMetrics->Count();
    CustomPortList->SetRowCount(Count + 1);
    MenuRow = PressedRow;
    PressedRow = 0;
    FitLayout();
    CustomPortList->SetCell(0, 0, "Port ID");
    CustomPortList->SetCell(DescriptionCol, 0, "Port Description");
    CustomPortList->SetCell(PresentCol, 0, "Present");
    for (int I = 0; I < Count; ++I) {
        CustomPortList->SetCell(0, I + 1,
                                QString::fromStdString(PortMetrics->PortText(I, pfPortID)));
        CustomPortList->SetCell(DescriptionCol, I + 1,
                                QString::fromStdString(PortMetrics->PortText(I, pfDescription)));
        CustomPortList->SetCell(PresentCol, I + 1,
                                PortMetrics->PortFlag(I, pqPresent) ? "Yes" : "No");
    }
    CustomPortList->viewport()->update();
    CustomPortList->horizontalHeader()->viewport()->update();
}

void TPortListForm::FitLayout() {
    TPortGrid* Grid = CustomPortList;
    const QFontMetrics Metrics(Grid->font());
    const int RowHeight = Metrics.height() + 4;
    Grid->SetRowHeight(RowHeight);
    const int Count = PortMetrics->Count();
    const int Rows = std::min(11, std::max(3, Count + 1));
    const int GridHeight = Rows * (RowHeight + 1) + 4;

    const int VisibleRows = Rows - 1;
    const bool Scrolls = Grid->RowCount() > VisibleRows + 1;
    const int Bar = Scrolls ? Grid->verticalScrollBar()->sizeHint().width() : 0;
    const int Col0 = Metrics.horizontalAdvance("COM9999") + 5;
    const int Col2 = Metrics.horizontalAdvance("PRESENT") + 5;
    const int LabelRight =
        ClickAndDragLabel->mapTo(this, QPoint(0, 0)).x() +
        ClickAndDragLabel->fontMetrics().horizontalAdvance(ClickAndDragLabel->text());
    int Longest = 0;
    for (int I = 0; I < Count; ++I)
        Longest = std::max(Longest, Metrics.horizontalAdvance(QString::fromStdString(
                                        PortMetrics->PortText(I, pfDescription))) +
                                        10);
    // The column fits the longest description, narrowing again when that row goes, but
    // the window never grows past its screen: longer descriptions are elided.
    const int Widest = MaxClientWidth() - 2 * Grid->x() - (Col0 + 1) - (Col2 + 1) - 1 - 4 - Bar;
    const int Col1 = std::max(LabelRight - Grid->x() - Col0 - Col2, std::min(Longest, Widest));
    Grid->SetColWidth(0, Col0);
    Grid->SetColWidth(DescriptionCol, Col1);
    Grid->SetColWidth(PresentCol, Col2);
    Grid->SetColWidth(3, 0);

    const int Left = Grid->x();
    const int PanelTop = Grid->y() + GridHeight + 15;
    const int ButtonTop = PanelTop + InstructionPanel->height() + 15;
    const int ClientHeight = ButtonTop + CancelButton->height() + Left;

    const int GridWidth = (Col0 + 1) + (Col1 + 1) + (Col2 + 1) + 4 + Bar;
    Grid->setVerticalScrollBarPolicy(Scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Grid->setGeometry(Left, Grid->y(), GridWidth, GridHeight);

    for (QWidget* Control : {static_cast<QWidget*>(HeaderLabel),
                             static_cast<QWidget*>(ItalicHeaderLabel), InstructionPanel})
        Control->resize(GridWidth, Control->height());
    InstructionPanel->move(InstructionPanel->x(), PanelTop);
    const int ClientWidth = GridWidth + 2 * Left;
    RestoreDefaultsButton->move(Left, ButtonTop);
    CancelButton->move(ClientWidth - CancelButton->width() - Left, ButtonTop);
    AcceptButton->move(CancelButton->x() - Left - AcceptButton->width(), ButtonTop);
    setFixedSize(ClientWidth, ClientHeight);
    KeepOnScreen();
}

QRect TPortListForm::ScreenArea() const {
    const QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    return Screen ? Screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
}

int TPortListForm::MaxClientWidth() const {
    // The frame is known once the window is shown; until then it counts as none.
    const int Frame = isVisible() ? std::max(0, frameGeometry().width() - width()) : 0;
    return ScreenArea().width() - Frame;
}

void TPortListForm::KeepOnScreen() {
    if (!isVisible()) return;
    const QRect Area = ScreenArea();
    const QRect Frame = frameGeometry();
    if (Frame.right() > Area.right())
        move(std::max(Area.left(), x() - (Frame.right() - Area.right())), y());
}

bool TPortListForm::DescriptionElided(int Item) const {
    const QString Text = QString::fromStdString(PortMetrics->PortText(Item, pfDescription));
    return QFontMetrics(CustomPortList->font()).horizontalAdvance(Text) + 10 >
           CustomPortList->ColWidth(DescriptionCol);
}

void TPortListForm::CustomPortListDrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) {
    const QPalette& Colours = palette();
    const int Entry = Row - 1;
    const bool Excluded = Row > 0 && PortMetrics->PortFlag(Entry, pqExcluded);
    QFont Font = CustomPortList->font();
    QColor Text, Back;
    if (Row == 0) {
        Text = Colours.color(QPalette::WindowText);
        Back = Colours.color(QPalette::Button);
        Font.setBold(true);
    } else if (Row == PressedRow) {
        Text = Colours.color(QPalette::HighlightedText);
        Back = Colours.color(QPalette::Highlight);
    } else {
        Back = Colours.color(QPalette::Base);
        Text = Colours.color(Excluded ? QPalette::PlaceholderText : QPalette::Text);
    }
    if (Row > 0) Font.setItalic(Excluded);
    Painter.fillRect(Rect, Back);
    Painter.setFont(Font);
    Painter.setPen(Text);
    const QFontMetrics Metrics(Font);
    QString Caption = CustomPortList->Cell(Col, Row);
    int X = Row > 0 && Col == DescriptionCol
                ? Rect.left() + 5
                : Rect.left() + (Rect.width() / 2 - Metrics.horizontalAdvance(Caption) / 2);
    if (Row > 0 && Excluded) X -= 2;
    // A description wider than the column ends in an ellipsis; the row's hint holds it whole.
    if (Row > 0 && Col == DescriptionCol)
        Caption = Metrics.elidedText(Caption, Qt::ElideRight, Rect.left() + Rect.width() - X);
    const int Y = Rect.top() + (Rect.height() / 2 - Metrics.height() / 2);
    Painter.drawText(X, Y + Metrics.ascent(), Caption);
}

void TPortListForm::CustomPortListMouseDown(Qt::MouseButton, int X, int Y) {
    HintWindow->CancelHint(true);
    PressedRow = std::max(0, CustomPortList->RowAt(X, Y));
    CustomPortList->viewport()->update();
}

void TPortListForm::CustomPortListMouseUp(Qt::MouseButton Button, int X, int Y) {
    QAction* Chosen = nullptr;
    if (Button == Qt::RightButton) {
        // The menu opens while the pressed row still shows; its item acts on MenuRow.
        CustomPortListContextPopup();
        Chosen = PortsListPopup->exec(CustomPortList->mapToGlobal(QPoint(X, Y)));
    }
    MenuRow = PressedRow;
    PressedRow = 0;
    CustomPortList->viewport()->update();
    if (Chosen) PopupMenuItemClick(Chosen);
}

void TPortListForm::CustomPortListMouseMove(int X, int Y) {
    HintWindow->TrackMouse(std::max(-1, CustomPortList->RowAt(X, Y) - 1), X, Y);
}

void TPortListForm::CustomPortListRowMoved(int, int) {
    std::vector<std::string> PortIDs;
    for (int Row = 1; Row < CustomPortList->RowCount(); ++Row)
        PortIDs.push_back(CustomPortList->Cell(0, Row).toStdString());
    History.RecordUndo();
    PortMetrics->Reorder(PortIDs);
    RefreshGrid(true);
}

bool TPortListForm::CustomPortListCanHint(int Item, std::string& Text) const {
    Text = PortMetrics->PortFlag(Item, pqExcluded) ? "Excluded" : "Included";
    Text += " by ";
    if (!PortMetrics->PortFlag(Item, pqRuled))
        Text += "default";
    else if (PortMetrics->RuleIs(PortMetrics->DecidingRule(Item), rkPortID))
        Text += "Port ID rule";
    else
        Text += "Port Description rule";
    if (!PortMetrics->PortFlag(Item, pqPresent)) Text += "\r\n(This port is currently absent)";
    if (DescriptionElided(Item)) Text += "\r\n" + PortMetrics->PortText(Item, pfDescription);
    return true;
}
