#pragma once
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "receive/Cp1252.h"

class TRxScreen;
class QPainter;

// Stored bytes as the characters they stand for.
QString RxBytesToText(std::string_view Bytes);

// The receive pane: draws the rows of the line store that the view shows, the selection in
// swapped colours, and hands its mouse events to the window. It paints every pixel itself,
// in its palette's Window and WindowText colours and its font.
class TRxPane : public QWidget {
    Q_OBJECT
public:
    TRxPane(const TRxScreen& Screen, QWidget* Parent);

    // The character cell in pixels; row r of the view has its top at 1 + r * RowHeight,
    // column c its left at 3 + c * CharWidth.
    void SetCellSize(int RowHeight, int CharWidth);

    // Asks for a repaint. An idle pane paints at once; while frames follow each other the
    // requests of one frame make one paint at its end. Only the rows whose text changed since
    // they were painted are repainted while the view stays put, so that a byte does not cost
    // a whole pane.
    void RequestFrame();
    bool FrameTimerRunning() const { return FrameTimer.isActive(); }
    static constexpr int FrameMs = 16;

    // One text call of a paint: Count characters of Row from column First, the first cell's
    // top left at (X, Y); Selected ones are drawn in swapped colours.
    struct TRun {
        int Row;
        int First;
        int Count;
        int X;
        int Y;
        bool Selected;
        friend bool operator==(const TRun&, const TRun&) = default;
    };
    std::vector<TRun> Runs() const;
    // The whole pane, or the rows that meet Area: background, frame, the rows and the
    // selection.
    void Paint(QPainter& Painter) const;
    void Paint(QPainter& Painter, const QRect& Area) const;

    std::function<void(QPoint Pos)> OnMouseDown;
    std::function<void(QPoint Pos, Qt::MouseButtons Buttons)> OnMouseMove;
    std::function<void(QWheelEvent* Event)> OnWheel;
    // A right press, which leaves the selection alone, and the menu it asks for.
    std::function<void()> OnRightDown;
    std::function<void(QPoint Global)> OnContextMenu;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void FrameTick();
    void MapGlyphs();
    // Asks Qt to repaint what differs from what was painted.
    void Invalidate();
    // Everything but the rows' text that decides the pixels.
    struct TViewKey {
        int Top = -1, Left = -1, Rows = -1, Cols = -1, RowHeight = -1, CharWidth = -1;
        int SelStartCol = -1, SelStartRow = -1, SelEndCol = -1, SelEndRow = -1;
        friend bool operator==(const TViewKey&, const TViewKey&) = default;
    };
    TViewKey CurrentKey() const;
    // What the pixels show: the key of the last whole paint and each visible row's text.
    TViewKey PaintedKey;
    std::vector<std::string> PaintedRows;

    const TRxScreen& Screen;
    int RowHeight = 0;
    int CharWidth = 0;
    QTimer FrameTimer;
    bool Dirty = false;
    // The pane's font, a glyph for every byte, and the pen positions of one row's cells:
    // a row is drawn in one call with every glyph on its cell, whatever the font's advance.
    QRawFont RawFont;
    int Ascent = 0;
    std::array<quint32, 256> Glyphs{};
    std::vector<QPointF> CellPositions;
};
