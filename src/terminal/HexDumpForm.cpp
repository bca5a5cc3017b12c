#include "terminal/HexDumpForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "receive/HexDump.h"
#include "receive/RxScreen.h"
#include "terminal/RxPane.h"
#include "ui/WindowFont.h"

THexDumpModel::THexDumpModel(const TRxScreen& Screen, QObject* Parent)
    : QAbstractListModel(Parent), Screen(Screen) {}

int THexDumpModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Rows;
}

QVariant THexDumpModel::data(const QModelIndex& Index, int Role) const {
    if (Role != Qt::DisplayRole || !Index.isValid()) return {};
    const int Row = Index.row();
    const std::string Text =
        HexDumpRow(HexFirstOffset(Screen) + int64_t{Row} * HexRowBytes, HexRowBytesAt(Screen, Row));
    return RxBytesToText(Text);
}

void THexDumpModel::Refresh() {
    const int NewRows = HexRowCount(Screen);
    const int64_t NewFirst = HexFirstOffset(Screen);
    if (Screen.ClearCount() != Clears || NewFirst < FirstOffset) {
        beginResetModel();
        Clears = Screen.ClearCount();
        FirstOffset = NewFirst;
        Rows = NewRows;
        LastRowBytes = Rows > 0 ? static_cast<int>(HexRowBytesAt(Screen, Rows - 1).size()) : 0;
        endResetModel();
        return;
    }
    // The oldest blocks were reused: their rows leave at the top.
    const int Gone = static_cast<int>(
        std::min<int64_t>((NewFirst - FirstOffset) / HexRowBytes, static_cast<int64_t>(Rows)));
    FirstOffset = NewFirst;
    if (Gone > 0) {
        beginRemoveRows({}, 0, Gone - 1);
        Rows -= Gone;
        endRemoveRows();
    }
    if (Rows > 0 && HexRowBytesAt(Screen, Rows - 1).size() != static_cast<size_t>(LastRowBytes))
        emit dataChanged(index(Rows - 1), index(Rows - 1));
    if (NewRows > Rows) {
        beginInsertRows({}, Rows, NewRows - 1);
        Rows = NewRows;
        endInsertRows();
    } else if (NewRows < Rows) {
        beginRemoveRows({}, NewRows, Rows - 1);
        Rows = NewRows;
        endRemoveRows();
    }
    LastRowBytes = Rows > 0 ? static_cast<int>(HexRowBytesAt(Screen, Rows - 1).size()) : 0;
}

THexDumpForm::THexDumpForm(const TRxScreen& Screen, QWidget* Owner)
    : QWidget(Owner, Qt::Window), Screen(Screen) {
    setObjectName("HexDumpForm");
    setWindowTitle("Hex Dump");
    View = new QListView(this);
    View->setObjectName("HexView");
    Model = new THexDumpModel(Screen, this);
    View->setModel(Model);
    View->setUniformItemSizes(true);
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QFont Mono = ui::FixedPitchFont("Courier New");
    Mono.setPixelSize(13);
    View->setFont(Mono);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(View);

    auto* Copy = new QAction("Copy", this);
    Copy->setShortcut(QKeySequence::Copy);
    Copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(Copy, &QAction::triggered, this, [this] { CopySelection(); });
    addAction(Copy);
    View->addAction(Copy);
    View->setContextMenuPolicy(Qt::ActionsContextMenu);

    const int RowWidth = QFontMetrics(Mono).horizontalAdvance(QString(80, 'M'));
    resize(RowWidth + View->verticalScrollBar()->sizeHint().width() + 8, 420);
    RefreshTimer.setInterval(RefreshMs);
    connect(&RefreshTimer, &QTimer::timeout, this, [this] { Refresh(); });
}

void THexDumpForm::Refresh() {
    QScrollBar* Bar = View->verticalScrollBar();
    const bool AtEnd = Bar->value() >= Bar->maximum();
    // The offset of the top row, to find it again when rows leave at the top.
    const QModelIndex Top = View->indexAt(QPoint(1, 1));
    const int64_t TopOffset =
        Top.isValid() ? Model->FirstRowOffset() + int64_t{Top.row()} * HexRowBytes : -1;
    const uint32_t Clears = Screen.ClearCount();
    Model->Refresh();
    if (AtEnd || Screen.ClearCount() != Clears) {
        View->scrollToBottom();
        return;
    }
    if (TopOffset < 0) return;
    const int64_t Row = (TopOffset - HexFirstOffset(Screen)) / HexRowBytes;
    if (Row != Top.row())
        View->scrollTo(Model->index(static_cast<int>(std::max<int64_t>(Row, 0))),
                       QAbstractItemView::PositionAtTop);
}

void THexDumpForm::CopySelection() {
    std::vector<int> Rows;
    for (const QModelIndex& I : View->selectionModel()->selectedIndexes()) Rows.push_back(I.row());
    if (Rows.empty()) return;
    // In the rows' order, whatever order they were picked in, and each row once.
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    std::string Text;
    for (int Row : Rows) Text += HexDumpText(HexRowBytesAt(Screen, Row));
    QApplication::clipboard()->setText(QString::fromStdString(Text));
}

void THexDumpForm::showEvent(QShowEvent* Event) {
    Refresh();
    RefreshTimer.start();
    QWidget::showEvent(Event);
}

void THexDumpForm::hideEvent(QHideEvent* Event) {
    RefreshTimer.stop();
    QWidget::hideEvent(Event);
}
