#pragma once
#include <QHeaderView>
#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

// A string grid with one fixed header row and rows drawn by its owner, whose rows the user
// moves by dragging any cell. Rows are counted as the owner sees them: row 0 is the header,
// rows 1 and up are the displayed rows in their displayed order. Coordinates are the grid's.
class TPortGrid : public QTableWidget {
public:
    explicit TPortGrid(QWidget* Parent);

    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int Rows);
    QString Cell(int Col, int Row) const;
    void SetCell(int Col, int Row, const QString& Text);
    // Heights and widths without the grid line that follows each row and column.
    void SetRowHeight(int Height);
    int RowHeight() const { return FRowHeight; }
    int ColWidth(int Col) const;
    void SetColWidth(int Col, int Width);
    // The rows below the header that fit into the grid's height.
    int VisibleRowCount() const;
    // The row at Y, or -1 below the last row and outside the grid.
    int RowAt(int X, int Y) const;
    // A cell's rectangle without its grid lines.
    QRect CellRect(int Col, int Row) const;
    // Moves a displayed row as a drag does, then raises OnRowMoved.
    void MoveRow(int From, int To);
    // The row being dragged, or 0.
    int DragRow() const { return DragFrom; }

    std::function<void(QPainter& Painter, int Col, int Row, const QRect& Rect)> OnDrawCell;
    std::function<void(Qt::MouseButton Button, int X, int Y)> OnMouseDown;
    std::function<void(Qt::MouseButton Button, int X, int Y)> OnMouseUp;
    std::function<void(int X, int Y)> OnMouseMove;
    std::function<void(int From, int To)> OnRowMoved;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void DrawCell(QPainter& Painter, const QRect& Section, int Col, int Row) const;
    int EntryRowAt(int ViewportY) const;
    void TrackDrag(int Y);
    void EndDrag(bool Drop);

    int FRowHeight = 18;
    int DragFrom = 0;
    int DragTo = 0;

    friend class TGridHeader;
    friend class TGridCellPainter;
};
