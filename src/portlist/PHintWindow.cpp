#include "portlist/PHintWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

namespace {

// A one-pixel border and two pixels of margin on each side of the text.
constexpr int TextLeft = 3;
constexpr int TextTop = 3;

QString ForDrawing(const QString& Text) {
    QString Lines = Text;
    return Lines.replace("\r\n", "\n");
}

}  // namespace

TPHintWindow::TPHintWindow(QWidget* Grid)
    : QWidget(Grid, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      Timer(new QTimer(this)),
      Grid(Grid) {
    setObjectName("PHintWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
    Timer->setSingleShot(true);
    Timer->setInterval(ShowDelay);
    connect(Timer, &QTimer::timeout, this, [this] {
        if (Action == TTimerAction::Show)
            ShowHint();
        else
            HideHint(0);
    });
}

void TPHintWindow::SetNoItem(int Item) {
    if (CurrentItem == NoItem) CurrentItem = Item;
    NoItem = Item;
}

void TPHintWindow::TrackMouse(int Item, int X, int Y) {
    if (X < 0 || Y < 0 || X >= Grid->width() || Y >= Grid->height()) Item = NoItem;
    if (Item == NoItem) {
        CancelHint(true);
        return;
    }
    // The grid hears of the mouse leaving it from the toolkit, so it needs no capture.
    const QPoint P = Grid->mapToGlobal(QPoint(X, Y + 20));
    if (P == HintPos) return;
    if (!Showing) HintPos = P;
    if (Item == CurrentItem) return;
    CurrentItem = Item;
    std::string NewText;
    if (OnGetHint && OnGetHint(Grid, Item, NewText)) {
        HideHint(Showing ? SwitchDelay : 0);
        if (NewText != Text) Text = NewText;
        Timer->start();
    } else {
        HideHint(0);
    }
}

void TPHintWindow::ShowHint() {
    Timer->stop();
    Timer->setInterval(HideDelay);
    Action = TTimerAction::Hide;
    Timer->start();
    const QString Caption = BrokenLines(QString::fromStdString(Text), MaxHintWidth - 6);
    QRect Rect = CalcHintRect(MaxHintWidth, Caption).translated(HintPos);
    Shown = CenterLines ? CenteredLines(Caption, Rect.width()) : Caption;
    ActivateHint(Rect);
    Showing = true;
}

void TPHintWindow::HideHint(int Delay) {
    Timer->stop();
    Timer->setInterval(Delay > 0 ? Delay : ShowDelay);
    Action = TTimerAction::Show;
    hide();
    Showing = false;
}

void TPHintWindow::CancelHint(bool Reset) {
    HideHint(0);
    if (Reset) CurrentItem = NoItem;
}

QRect TPHintWindow::CalcHintRect(int MaxWidth, const QString& Caption) const {
    QRect Bounds = fontMetrics().boundingRect(
        QRect(0, 0, MaxWidth, 0), Qt::AlignLeft | Qt::TextWordWrap, ForDrawing(Caption));
    return QRect(0, 0, Bounds.width() + 6, Bounds.height() + 2);
}

QString TPHintWindow::BrokenLines(const QString& Caption, int Width) const {
    const QFontMetrics Metrics = fontMetrics();
    QStringList Lines;
    for (QString Line : Caption.split("\r\n")) {
        while (Metrics.horizontalAdvance(Line) > Width) {
            // The longest start that fits, broken after its last blank or "/" when it has one.
            qsizetype Fit = 1;
            while (Fit < Line.size() && Metrics.horizontalAdvance(Line.left(Fit + 1)) <= Width)
                ++Fit;
            const qsizetype Blank =
                std::max(Line.lastIndexOf(' ', Fit - 1), Line.lastIndexOf('/', Fit - 1));
            if (Blank > 0) Fit = Blank + 1;
            Lines << Line.left(Fit);
            Line.remove(0, Fit);
        }
        Lines << Line;
    }
    return Lines.join("\r\n");
}

QString TPHintWindow::CenteredLines(const QString& Caption, int Width) const {
    const QFontMetrics Metrics = fontMetrics();
    const int Space = std::max(1, Metrics.horizontalAdvance(' '));
    QStringList Lines = Caption.split("\r\n");
    for (QString& Line : Lines) {
        const int Spaces = (Width / 2 - 3 - Metrics.horizontalAdvance(Line) / 2) / Space;
        if (Spaces > 0) Line.prepend(QString(Spaces, ' '));
    }
    return Lines.join("\r\n");
}

void TPHintWindow::ActivateHint(QRect Rect) {
    Rect.setBottom(Rect.bottom() + 4);
    // Kept on the screen that holds its corner, as the toolkit keeps hints on the desktop.
    if (const QScreen* Screen = QGuiApplication::screenAt(Rect.topLeft())) {
        const QRect Desktop = Screen->geometry();
        if (Rect.bottom() > Desktop.bottom()) Rect.moveBottom(Desktop.bottom());
        if (Rect.right() > Desktop.right()) Rect.moveRight(Desktop.right());
        if (Rect.left() < Desktop.left()) Rect.moveLeft(Desktop.left());
        if (Rect.top() < Desktop.top()) Rect.moveTop(Desktop.top());
    }
    setGeometry(Rect);
    show();
    raise();
    update();
}

void TPHintWindow::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    Painter.setPen(palette().color(QPalette::ToolTipText));
    Painter.drawRect(rect().adjusted(0, 0, -1, -1));
    Painter.drawText(rect().adjusted(TextLeft, TextTop, -TextLeft, -TextTop),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ForDrawing(Shown));
}
