#pragma once
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

// A hint that belongs to the items (rows) of one control rather than to the control: it
// follows the mouse from item to item, shows after a pause and hides after a while.
class TPHintWindow : public QWidget {
public:
    // (control, item, out text): true when the item has a hint.
    using TGetHintEvent = std::function<bool(QWidget* Grid, int Item, std::string& Text)>;

    // The toolkit's hint timing: pause before a hint, pause between two hints, time shown.
    static constexpr int HintPause = 500;
    static constexpr int HintShortPause = 50;
    static constexpr int HintHidePause = 2500;

    explicit TPHintWindow(QWidget* Grid);

    bool CenterLines = false;
    int CurrentItem = 2147483647;
    int NoItem = 2147483647;
    bool Showing = false;
    QPoint HintPos;  // screen
    TGetHintEvent OnGetHint;
    int HideDelay = HintHidePause;
    int ShowDelay = HintPause;
    int SwitchDelay = HintShortPause;
    int MaxHintWidth = 500;
    QTimer* Timer;

    void SetNoItem(int Item);
    // Item under the mouse at X, Y (the control's coordinates).
    void TrackMouse(int Item, int X, int Y);
    void ShowHint();
    void HideHint(int Delay);
    void CancelHint(bool Reset);

    // The hint text as the item gave it, and as shown (lines centred when CenterLines).
    const std::string& HintText() const { return Text; }
    const QString& ShownText() const { return Shown; }
    // Text's rectangle within MaxWidth, borders and margins included, at 0,0.
    QRect CalcHintRect(int MaxWidth, const QString& Text) const;
    // Every line wider than Width broken into lines that fit, after a blank or "/" where
    // one is near, so that a long word or path needs no wider hint.
    QString BrokenLines(const QString& Text, int Width) const;
    // Every line (lines end at CR LF) moved right by spaces to the middle of Width.
    QString CenteredLines(const QString& Text, int Width) const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void ActivateHint(QRect Rect);

    QWidget* Grid;
    enum class TTimerAction { Show, Hide } Action = TTimerAction::Show;
    std::string Text;
    QString Shown;
};
