#include "portlist/PortGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

// The header row, drawn by the grid's owner like every other row.
class TGridHeader : public QHeaderView {
public:
    explicit TGridHeader(TPortGrid* Grid) : QHeaderView(Qt::Horizontal, Grid), Grid(Grid) {}
    QSize sizeHint() const override {
        return {QHeaderView::sizeHint().width(), Grid->RowHeight() + 1};
    }

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int Col) const override {
        Grid->DrawCell(*Painter, Rect, Col, 0);
    }

private:
    TPortGrid* Grid;
};

class TGridCellPainter : public QStyledItemDelegate {
public:
    explicit TGridCellPainter(TPortGrid* Grid) : QStyledItemDelegate(Grid), Grid(Grid) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        Grid->DrawCell(*Painter, Option.rect, Index.column(),
                       Grid->verticalHeader()->visualIndex(Index.row()) + 1);
    }

private:
    TPortGrid* Grid;
};

TPortGrid::TPortGrid(QWidget* Parent) : QTableWidget(Parent) {
    setColumnCount(4);
    setHorizontalHeader(new TGridHeader(this));
    setItemDelegate(new TGridCellPainter(this));
    QHeaderView* Columns = horizontalHeader();
    Columns->setMinimumSectionSize(0);
    Columns->setSectionResizeMode(QHeaderView::Fixed);
    Columns->setStretchLastSection(false);
    Columns->setSectionsClickable(false);
    Columns->setHighlightSections(false);
    QHeaderView* Rows = verticalHeader();
    Rows->hide();
    Rows->setMinimumSectionSize(1);
    Rows->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);  // the cells draw their own lines
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    // Like the grid's rows, the header row is a scroll area: the mouse's events reach its
    // viewport, not the header itself.
    for (QWidget* Part : {viewport(), Columns->viewport()}) {
        Part->setMouseTracking(true);
        Part->setContextMenuPolicy(Qt::PreventContextMenu);
        Part->installEventFilter(this);
    }
    SetRowHeight(FRowHeight);
}

void TPortGrid::SetRowCount(int Rows) {
    const int Top = verticalScrollBar()->value();
    // A refill shows the rows in their new order, not in the order of the last drag.
    if (verticalHeader()->sectionsMoved()) setRowCount(0);
    setRowCount(std::max(0, Rows - 1));
    verticalScrollBar()->setValue(Top);
}

QString TPortGrid::Cell(int Col, int Row) const {
    if (Row == 0) {
        const QTableWidgetItem* Item = horizontalHeaderItem(Col);
        return Item ? Item->text() : QString();
    }
    const QTableWidgetItem* Item = item(verticalHeader()->logicalIndex(Row - 1), Col);
    return Item ? Item->text() : QString();
}

void TPortGrid::SetCell(int Col, int Row, const QString& Text) {
    if (Row == 0) {
        setHorizontalHeaderItem(Col, new QTableWidgetItem(Text));
        return;
    }
    auto* Item = new QTableWidgetItem(Text);
    Item->setFlags(Qt::ItemIsEnabled);
    setItem(verticalHeader()->logicalIndex(Row - 1), Col, Item);
}

void TPortGrid::SetRowHeight(int Height) {
    FRowHeight = Height;
    verticalHeader()->setDefaultSectionSize(Height + 1);
    for (int Row = 0; Row < rowCount(); ++Row) verticalHeader()->resizeSection(Row, Height + 1);
    horizontalHeader()->setFixedHeight(Height + 1);
    updateGeometries();
}

int TPortGrid::ColWidth(int Col) const {
    return isColumnHidden(Col) ? 0 : horizontalHeader()->sectionSize(Col) - 1;
}

void TPortGrid::SetColWidth(int Col, int Width) {
    setColumnHidden(Col, Width <= 0);
    if (Width > 0) horizontalHeader()->resizeSection(Col, Width + 1);
}

int TPortGrid::VisibleRowCount() const {
    return viewport()->height() / (FRowHeight + 1);
}

int TPortGrid::EntryRowAt(int ViewportY) const {
    const int Logical = rowAt(ViewportY);
    return Logical < 0 ? -1 : verticalHeader()->visualIndex(Logical) + 1;
}

int TPortGrid::RowAt(int X, int Y) const {
    const QPoint P(X, Y);
    if (horizontalHeader()->geometry().contains(P)) return 0;
    const QRect View = viewport()->geometry();
    return View.contains(P) ? EntryRowAt(Y - View.top()) : -1;
}

QRect TPortGrid::CellRect(int Col, int Row) const {
    QRect Section;
    if (Row == 0) {
        const QHeaderView* Header = horizontalHeader();
        Section =
            QRect(Header->sectionViewportPosition(Col), 0, Header->sectionSize(Col), FRowHeight + 1)
                .translated(Header->pos());
    } else {
        const int Logical = verticalHeader()->logicalIndex(Row - 1);
        Section = visualRect(model()->index(Logical, Col)).translated(viewport()->pos());
    }
    return Section.adjusted(0, 0, -1, -1);
}

void TPortGrid::MoveRow(int From, int To) {
    if (From < 1 || To < 1 || From >= RowCount() || To >= RowCount() || From == To) return;
    verticalHeader()->moveSection(From - 1, To - 1);
    if (OnRowMoved) OnRowMoved(From, To);
}

void TPortGrid::DrawCell(QPainter& Painter, const QRect& Section, int Col, int Row) const {
    const QColor Line = palette().color(QPalette::Mid);
    Painter.fillRect(QRect(Section.right(), Section.top(), 1, Section.height()), Line);
    Painter.fillRect(QRect(Section.left(), Section.bottom(), Section.width(), 1), Line);
    if (!OnDrawCell) return;
    const QRect Inner = Section.adjusted(0, 0, -1, -1);
    Painter.save();
    Painter.setClipRect(Inner);
    OnDrawCell(Painter, Col, Row, Inner);
    Painter.restore();
    // While a row is dragged, a bar on the edge of the target row shows where it will go.
    if (DragFrom > 0 && Row == DragTo && DragTo != DragFrom) {
        const int Edge = DragTo < DragFrom ? Section.top() : Section.bottom() - 1;
        Painter.fillRect(QRect(Section.left(), Edge, Section.width(), 2), Qt::black);
    }
}

void TPortGrid::TrackDrag(int Y) {
    const int ViewY = Y - viewport()->y();
    const int Height = viewport()->height();
    QScrollBar* Bar = verticalScrollBar();
    if (ViewY < 0) Bar->setValue(Bar->value() - 1);
    if (ViewY >= Height) Bar->setValue(Bar->value() + 1);
    int Target = EntryRowAt(std::clamp(ViewY, 0, std::max(0, Height - 1)));
    if (Target < 1) Target = RowCount() - 1;
    DragTo = std::clamp(Target, 1, RowCount() - 1);
    viewport()->update();
}

void TPortGrid::EndDrag(bool Drop) {
    const int From = std::exchange(DragFrom, 0);
    viewport()->update();
    if (Drop && From > 0 && DragTo != From) MoveRow(From, DragTo);
}

bool TPortGrid::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != viewport() && Watched != horizontalHeader()->viewport())
        return QTableWidget::eventFilter(Watched, Event);
    const bool InRows = Watched == viewport();
    switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            const QPoint P =
                static_cast<QWidget*>(Watched)->mapTo(this, Mouse->position().toPoint());
            if (InRows && Mouse->button() == Qt::LeftButton && RowAt(P.x(), P.y()) > 0) {
                DragFrom = DragTo = RowAt(P.x(), P.y());
            }
            if (OnMouseDown) OnMouseDown(Mouse->button(), P.x(), P.y());
            return true;
        }
        case QEvent::MouseMove: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            const QPoint P =
                static_cast<QWidget*>(Watched)->mapTo(this, Mouse->position().toPoint());
            if (DragFrom > 0) TrackDrag(P.y());
            if (OnMouseMove) OnMouseMove(P.x(), P.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* Mouse = static_cast<QMouseEvent*>(Event);
            const QPoint P =
                static_cast<QWidget*>(Watched)->mapTo(this, Mouse->position().toPoint());
            if (Mouse->button() == Qt::LeftButton && DragFrom > 0) EndDrag(true);
            if (OnMouseUp) OnMouseUp(Mouse->button(), P.x(), P.y());
            return true;
        }
        case QEvent::Leave:
            // The mouse went on to something else: no row is under it any more.
            if (DragFrom == 0 && OnMouseMove) OnMouseMove(-1, -1);
            return false;
        default:
            return QTableWidget::eventFilter(Watched, Event);
    }
}
