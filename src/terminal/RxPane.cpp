#include "terminal/RxPane.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "receive/RxScreen.h"
#include "receive/RxSelection.h"

namespace {

// What the pane shows for a byte: control characters and the undefined bytes have no glyph
// of their own, and show as a box.
char16_t DisplayChar(uint8_t Byte) {
    const char16_t C = RxByteToChar(Byte);
    if (C < 0x20 || (C >= 0x7F && C < 0xA0)) return u'\u25A1';
    return C;
}

}  // namespace

QString RxBytesToText(std::string_view Bytes) {
    QString Text(static_cast<qsizetype>(Bytes.size()), Qt::Uninitialized);
    for (size_t I = 0; I < Bytes.size(); ++I)
        Text[static_cast<qsizetype>(I)] = QChar(RxByteToChar(static_cast<uint8_t>(Bytes[I])));
    return Text;
}

TRxPane::TRxPane(const TRxScreen& Screen, QWidget* Parent) : QWidget(Parent), Screen(Screen) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::IBeamCursor);
    FrameTimer.setInterval(FrameMs);
    connect(&FrameTimer, &QTimer::timeout, this, [this] { FrameTick(); });
    MapGlyphs();
}

void TRxPane::SetCellSize(int NewRowHeight, int NewCharWidth) {
    RowHeight = NewRowHeight;
    CharWidth = NewCharWidth;
    CellPositions.resize(RxLineLength);
    for (int I = 0; I < RxLineLength; ++I) CellPositions[I] = QPointF(I * CharWidth, 0);
}

void TRxPane::RequestFrame() {
    if (FrameTimer.isActive()) {
        Dirty = true;
        return;
    }
    Invalidate();
    FrameTimer.start();
}

void TRxPane::FrameTick() {
    // A frame without a request ends the run of frames until the next request.
    if (!Dirty) {
        FrameTimer.stop();
        return;
    }
    Dirty = false;
    Invalidate();
}

TRxPane::TViewKey TRxPane::CurrentKey() const {
    return {Screen.TopRow(),        Screen.LeftCol(),    Screen.VisibleRows(),
            Screen.VisibleCols(),   RowHeight,           CharWidth,
            Screen.SelStart.Column, Screen.SelStart.Row, Screen.SelEnd.Column,
            Screen.SelEnd.Row};
}

void TRxPane::Invalidate() {
    const TViewKey Key = CurrentKey();
    if (Key != PaintedKey || static_cast<int>(PaintedRows.size()) != Key.Rows) {
        update();
        return;
    }
    for (int I = 0; I < Key.Rows; ++I)
        if (Screen.RowText(Key.Top + I) != PaintedRows[I])
            update(1, 1 + I * RowHeight, width() - 2, RowHeight);
}

std::vector<TRxPane::TRun> TRxPane::Runs() const {
    std::vector<TRun> Out;
    const int Top = Screen.TopRow(), Left = Screen.LeftCol();
    const int Count = std::clamp(RxLineLength - Left, 0, std::max(Screen.VisibleCols(), 0));
    for (int I = 0; I < Screen.VisibleRows(); ++I) {
        const int Row = Top + I, Y = 1 + I * RowHeight;
        if (Count > 0) Out.push_back({Row, Left, Count, 3, Y, false});
        if (const auto Span = RxHighlight(Screen, Row))
            Out.push_back({Row, Span->First, Span->End - Span->First,
                           3 + (Span->First - Left) * CharWidth, Y, true});
    }
    return Out;
}

void TRxPane::Paint(QPainter& Painter) const {
    Paint(Painter, rect());
}

void TRxPane::Paint(QPainter& Painter, const QRect& Area) const {
    const QColor Back = palette().color(QPalette::Window);
    const QColor Fore = palette().color(QPalette::WindowText);
    Painter.fillRect(rect(), Back);
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::NoBrush);
    if (width() > 1 && height() > 1) Painter.drawRect(0, 0, width() - 2, height() - 2);
    if (RowHeight <= 0 || CharWidth <= 0 || !RawFont.isValid()) return;

    std::array<quint32, RxLineLength> Line;
    QGlyphRun Run;
    Run.setRawFont(RawFont);
    for (const TRun& R : Runs()) {
        if (R.Y >= Area.bottom() + 1 || R.Y + RowHeight <= Area.top()) continue;
        const std::string_view Text = Screen.RowText(R.Row).substr(R.First, R.Count);
        for (size_t I = 0; I < Text.size(); ++I) Line[I] = Glyphs[static_cast<uint8_t>(Text[I])];
        if (R.Selected) {
            Painter.fillRect(R.X, R.Y, R.Count * CharWidth, RowHeight, Fore);
            Painter.setPen(Back);
        } else {
            Painter.setPen(Fore);
        }
        Run.setRawData(Line.data(), CellPositions.data(), static_cast<int>(Text.size()));
        Painter.drawGlyphRun(QPointF(R.X, R.Y + Ascent), Run);
    }
}

void TRxPane::paintEvent(QPaintEvent* Event) {
    QPainter Painter(this);
    const QRect Area = Event->rect();
    Paint(Painter, Area);
    // Remember what the pixels now show; a part painted under another view leaves nothing
    // to compare with, and the next request repaints everything.
    const TViewKey Key = CurrentKey();
    if (Area.contains(rect())) {
        PaintedKey = Key;
        PaintedRows.assign(static_cast<size_t>(std::max(Key.Rows, 0)), std::string());
    } else if (Key != PaintedKey || static_cast<int>(PaintedRows.size()) != Key.Rows) {
        PaintedKey = TViewKey{};
        return;
    }
    for (int I = 0; I < Key.Rows; ++I) {
        const int Y = 1 + I * RowHeight;
        if (Y <= Area.bottom() && Y + RowHeight > Area.top())
            PaintedRows[I] = std::string(Screen.RowText(Key.Top + I));
    }
}

void TRxPane::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::RightButton) {
        if (OnRightDown) OnRightDown();
        return;
    }
    if (OnMouseDown) OnMouseDown(Event->position().toPoint());
}

void TRxPane::mouseMoveEvent(QMouseEvent* Event) {
    if (OnMouseMove) OnMouseMove(Event->position().toPoint(), Event->buttons());
}

void TRxPane::wheelEvent(QWheelEvent* Event) {
    if (OnWheel)
        OnWheel(Event);
    else
        QWidget::wheelEvent(Event);
}

void TRxPane::contextMenuEvent(QContextMenuEvent* Event) {
    if (OnContextMenu) OnContextMenu(Event->globalPos());
}

void TRxPane::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange) MapGlyphs();
    QWidget::changeEvent(Event);
}

void TRxPane::MapGlyphs() {
    RawFont = QRawFont::fromFont(font());
    Ascent = QFontMetrics(font()).ascent();
    QString Chars(256, Qt::Uninitialized);
    for (int B = 0; B < 256; ++B) Chars[B] = QChar(DisplayChar(static_cast<uint8_t>(B)));
    const QList<quint32> Found = RawFont.glyphIndexesForString(Chars);
    // A byte whose glyph the font lacks shows as the box, or as '?' in a font without one.
    const auto GlyphOf = [&](char16_t C) -> quint32 {
        const QList<quint32> G = RawFont.glyphIndexesForString(QString(QChar(C)));
        return G.isEmpty() ? 0 : G[0];
    };
    quint32 Missing = GlyphOf(u'\u25A1');
    if (Missing == 0) Missing = GlyphOf(u'?');
    for (int B = 0; B < 256; ++B)
        Glyphs[B] = Found.size() == 256 && Found[B] != 0 ? Found[B] : Missing;
}
