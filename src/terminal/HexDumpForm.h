#pragma once
#include <QAbstractListModel>
#include <QListView>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class TRxScreen;

// The rows of the hex dump, made from the receive stream when they are shown.
class THexDumpModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit THexDumpModel(const TRxScreen& Screen, QObject* Parent = nullptr);
    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    // Brings the rows up to the stream.
    void Refresh();
    // The offset of row 0 when the rows were last brought up to the stream.
    int64_t FirstRowOffset() const { return FirstOffset; }

private:
    const TRxScreen& Screen;
    int Rows = 0;
    int LastRowBytes = 0;
    int64_t FirstOffset = 0;
    uint32_t Clears = 0;
};

// The received stream as offset, hex and characters, whatever the pane shows or hides. It
// follows new data while scrolled to the end and holds still while scrolled back.
class THexDumpForm : public QWidget {
    Q_OBJECT
public:
    THexDumpForm(const TRxScreen& Screen, QWidget* Owner);
    static constexpr int RefreshMs = 100;
    void Refresh();
    // The bytes of the selected rows, and of those alone, as hex text in the rows' order.
    void CopySelection();
    QListView* View;
    THexDumpModel* Model;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    const TRxScreen& Screen;
    QTimer RefreshTimer;
};
