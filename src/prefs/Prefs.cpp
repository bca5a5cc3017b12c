#include "prefs/Prefs.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>

#include "portlist/PortListForm.h"
#include "ui/WindowFont.h"

TPreferencesForm* PreferencesForm = nullptr;

namespace {

bool IsSettingControl(const QWidget* Control) {
    const int Tag = Control->property("tag").toInt();
    return Tag == 10 || Tag == 11;
}

bool HasChildWidgets(const QWidget* Control) {
    return !Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

QList<QWidget*> ChildWidgets(const QWidget* Container) {
    return Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

int32_t LimitedDelay(const QString& Text) {
    return static_cast<int32_t>(std::clamp<int64_t>(TextToInt(Text.toStdString()), 4, 15));
}

}  // namespace

TPreferencesForm::TPreferencesForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("PreferencesForm");
    setWindowTitle("Preferences");
    setFont(ui::WindowFont());
    setFixedSize(438, 496);
    CreateControls();
    ConnectHandlers();
    PrefsPage->setCurrentWidget(DAppearance);
}

void TPreferencesForm::ConnectHandlers() {
    for (QPushButton* Button : {TxBgButton, TxFtButton, RxBgButton, RxFtButton})
        connect(Button, &QPushButton::clicked, this, [this, Button] { ColorButtonClick(Button); });
    for (QComboBox* List : {DebugFtSize, DebugMaxBufSize, DebugNumChars, EnterKeySends})
        connect(List, &QComboBox::activated, this, [this, List] { GeneralComboBoxChanged(List); });
    connect(DebugWrap, &QComboBox::activated, this, [this] { DebugWrapChange(); });
    for (QCheckBox* Box : ControlCodeBoxes)
        connect(Box, &QCheckBox::clicked, this, [this, Box] { ControlCodeChanged(Box); });
    connect(BlinkEnable, &QCheckBox::clicked, this, [this] { BlinkEnableChanged(); });
    connect(IgnoreLfAfterCr, &QCheckBox::clicked, this, [this] { IgnoreLfAfterCrClick(); });
    connect(AutoDisable, &QCheckBox::clicked, this, [this] { AutoDisableClick(); });
    connect(WaitBusyPort, &QCheckBox::clicked, this, [this] { WaitBusyPortClick(); });
    connect(WaitBusyPortDelay, &QLineEdit::textChanged, this,
            [this] { WaitBusyPortDelayChange(); });
    DebugWidth->installEventFilter(this);
    WaitBusyPortDelay->installEventFilter(this);
    for (QPushButton* Button : {DebugAppearanceRestoreButton, DebugFunctionRestoreButton})
        connect(Button, &QPushButton::clicked, this, [this] { RestoreDefaultsButtonClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { EditButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

void TPreferencesForm::showEvent(QShowEvent* Event) {
    if (!Event->spontaneous()) FormShow();
    QDialog::showEvent(Event);
}

void TPreferencesForm::FormShow() {
    CentreOnMainWindow();
    PrefsLoading = true;
    SettingsBackup = Settings;
    ReadPrefs(PrefsPage, Settings, false);
    UpdatePageWidthEnabled();
    PrefsEdited = false;
    PrefsLoading = false;
}

void TPreferencesForm::CentreOnMainWindow() {
    QWidget* Main = parentWidget();
    QScreen* Screen = Main ? Main->screen() : QGuiApplication::primaryScreen();
    const QRect Area = Screen ? Screen->availableGeometry() : QRect();
    const QSize Size = frameGeometry().size();
    QPoint Where = (Main ? Main->frameGeometry() : Area).center() -
                   QPoint(Size.width() / 2, Size.height() / 2);
    // Kept on the screen, so a terminal window near an edge does not push it off.
    if (Area.isValid()) {
        Where.setX(std::max(Area.left(), std::min(Where.x(), Area.right() + 1 - Size.width())));
        Where.setY(std::max(Area.top(), std::min(Where.y(), Area.bottom() + 1 - Size.height())));
    }
    move(Where);
}

void TPreferencesForm::UpdatePageWidthEnabled() {
    const bool PageWrap = DebugWrap->currentText() != "Pane";
    DebugWidthLabel->setEnabled(PageWrap);
    DebugWidth->setEnabled(PageWrap);
}

void TPreferencesForm::ReadPrefs(QWidget* Container, const TSettingsTable& Table, bool Apply) {
    ++ReadDepth;
    for (QWidget* Control : ChildWidgets(Container)) {
        // A setting control is read even when it has inner widgets (a list's drop-down).
        if (!IsSettingControl(Control)) {
            if (HasChildWidgets(Control)) ReadPrefs(Control, Table, Apply);
            continue;
        }
        const int Index = FindSetting(Table, Control->objectName().toStdString());
        if (Index < 0) continue;
        const TSettingRecord Entry = Table[Index];
        if (Apply) Settings[Index] = Entry;
        ReadControl(Control, Entry);
    }
    // Once the whole container is read: run at the end of an inner container, the two
    // handlers would store the boxes' previous states over the values still to be read.
    if (--ReadDepth > 0) return;
    WaitBusyPortClick();
    AutoDisableClick();
}

void TPreferencesForm::ReadControl(QWidget* Control, const TSettingRecord& Entry) {
    auto* List = qobject_cast<QComboBox*>(Control);
    auto* Edit = qobject_cast<QLineEdit*>(Control);
    switch (Entry.Kind) {
        case skString:
            if (List)
                List->setCurrentIndex(
                    List->findText(QString::fromStdString(Entry.StrValue), Qt::MatchFixedString));
            else if (Edit)
                SetEditText(Edit, QString::fromStdString(Entry.StrValue));
            break;
        case skInteger:
            if (auto* Swatch = qobject_cast<TColorSwatch*>(Control))
                Swatch->SetFill(Entry.IntValue);
            else if (List)
                List->setCurrentIndex(Entry.IntValue < List->count() ? Entry.IntValue : -1);
            else if (Edit)
                SetEditText(Edit, QString::fromStdString(IntToText(Entry.IntValue)));
            break;
        case skBoolean:
            if (auto* Box = qobject_cast<QAbstractButton*>(Control); Box && Box->isCheckable())
                SetBoxChecked(Box, Entry.BoolValue);
            break;
    }
}

void TPreferencesForm::SetEditText(QLineEdit* Edit, const QString& Text) {
    // The change handler runs also when the text stays, so that a value the edit limits
    // is limited at every showing, not only at the first one.
    if (Edit->text() == Text)
        emit Edit->textChanged(Text);
    else
        Edit->setText(Text);
}

void TPreferencesForm::SetBoxChecked(QAbstractButton* Box, bool Checked) {
    if (Box->isChecked() == Checked) return;
    Box->setChecked(Checked);
    emit Box->clicked(Checked);
}

void TPreferencesForm::WritePrefs(QWidget* Container) {
    for (QWidget* Control : ChildWidgets(Container)) {
        if (!IsSettingControl(Control)) {
            if (HasChildWidgets(Control)) WritePrefs(Control);
            continue;
        }
        const int Index = FindSetting(Settings, Control->objectName().toStdString());
        if (Index < 0) continue;
        TSettingRecord& Entry = Settings[Index];
        auto* List = qobject_cast<QComboBox*>(Control);
        auto* Edit = qobject_cast<QLineEdit*>(Control);
        switch (Entry.Kind) {
            case skString:
                // A stored value that is none of the list's items shows no selection; it is
                // kept rather than replaced by the empty text.
                if (List && List->currentIndex() >= 0)
                    Entry.SetStrValue(List->currentText().toStdString());
                else if (Edit)
                    Entry.SetStrValue(Edit->text().toStdString());
                break;
            case skInteger:
                if (auto* Swatch = qobject_cast<TColorSwatch*>(Control))
                    Entry.IntValue = Swatch->Fill();
                else if (List && List->currentIndex() >= 0)
                    Entry.IntValue = List->currentIndex();
                break;
            case skBoolean:
                if (auto* Box = qobject_cast<QAbstractButton*>(Control); Box && Box->isCheckable())
                    Entry.BoolValue = Box->isChecked();
                break;
        }
    }
}

void TPreferencesForm::PrefsItemChanged() {
    if (PrefsLoading) return;
    PrefsEdited = true;
    SettingsChanged = true;
    if (OnAppearanceChange) OnAppearanceChange();
}

void TPreferencesForm::ColorButtonClick(QPushButton* Button) {
    if (!ColorDialog.Execute()) return;
    struct TTarget {
        TColorSwatch* Swatch;
        int Index;
    };
    const TTarget Target = [&]() -> TTarget {
        switch (Button->property("tag").toInt()) {
            case 3:
                return {TxBgColor, siTxBgColor};
            case 4:
                return {TxFtColor, siTxFtColor};
            case 5:
                return {RxBgColor, siRxBgColor};
            case 6:
                return {RxFtColor, siRxFtColor};
            default:
                return {nullptr, -1};
        }
    }();
    if (!Target.Swatch) return;
    Target.Swatch->SetFill(ColorDialog.Color);
    Settings[Target.Index].IntValue = ColorDialog.Color;
    PrefsItemChanged();
}

void TPreferencesForm::GeneralComboBoxChanged(QComboBox* List) {
    const int Index = FindSetting(Settings, List->objectName().toStdString());
    if (Index < 0) return;
    Settings[Index].SetStrValue(List->currentText().toStdString());
    PrefsItemChanged();
}

void TPreferencesForm::DebugWrapChange() {
    UpdatePageWidthEnabled();
    Settings[siDebugWrap].SetStrValue(DebugWrap->currentText().toStdString());
    PrefsItemChanged();
}

void TPreferencesForm::DebugWidthChanged() {
    const int64_t Width = TextToInt(DebugWidth->text().toStdString());
    if (Width < 32)
        DebugWidth->setText("32");
    else if (Width > 128)
        DebugWidth->setText("128");
    Settings[siDebugWidth].SetStrValue(DebugWidth->text().toStdString());
    PrefsItemChanged();
}

void TPreferencesForm::ControlCodeChanged(QCheckBox* Box) {
    const int Code = Box->property("tabOrder").toInt();
    if (Code < 0 || Code > 15) return;
    Settings[siCtrlClearScreen + Code].BoolValue = Box->isChecked();
    PrefsItemChanged();
}

void TPreferencesForm::BlinkEnableChanged() {
    Settings[siBlinkEnable].BoolValue = BlinkEnable->isChecked();
    PrefsItemChanged();
}

void TPreferencesForm::IgnoreLfAfterCrClick() {
    Settings[siIgnoreLfAfterCr].BoolValue = IgnoreLfAfterCr->isChecked();
    PrefsItemChanged();
}

void TPreferencesForm::AutoDisableClick() {
    Settings[siAutoDisable].BoolValue = AutoDisable->isChecked();
    PrefsItemChanged();
    WaitBusyPort->setEnabled(AutoDisable->isChecked());
    WaitBusyPortDelay->setEnabled(AutoDisable->isChecked());
}

void TPreferencesForm::WaitBusyPortClick() {
    Settings[siWaitBusyPort].BoolValue = WaitBusyPort->isChecked();
    PrefsItemChanged();
    WaitBusyPortDelay->setEnabled(AutoDisable->isChecked() && WaitBusyPort->isChecked());
}

void TPreferencesForm::WaitBusyPortDelayChange() {
    Settings[siWaitBusyPortDelay].IntValue = LimitedDelay(WaitBusyPortDelay->text());
    PrefsItemChanged();
}

void TPreferencesForm::WaitBusyPortDelayExit() {
    WaitBusyPortDelay->setText(
        QString::fromStdString(IntToText(LimitedDelay(WaitBusyPortDelay->text()))));
    WaitBusyPortDelayChange();
}

bool TPreferencesForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::FocusOut && isVisible() && !Cancelling) {
        // Leaving the field within the window; a popup or another window taking the focus
        // does not leave it.
        const Qt::FocusReason Reason = static_cast<QFocusEvent*>(Event)->reason();
        if (Reason != Qt::PopupFocusReason && Reason != Qt::ActiveWindowFocusReason) {
            if (Watched == DebugWidth) DebugWidthChanged();
            if (Watched == WaitBusyPortDelay) WaitBusyPortDelayExit();
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TPreferencesForm::RestoreDefaultsButtonClick() {
    ReadPrefs(PrefsPage->currentWidget(), DefaultSettings, true);
    UpdatePageWidthEnabled();
    PrefsItemChanged();
}

void TPreferencesForm::EditButtonClick() {
    if (PortListForm) PortListForm->exec();
}

void TPreferencesForm::OKButtonClick() {
    close();
}

void TPreferencesForm::CancelButtonClick() {
    PrefsEdited = false;
    // Only what this window edits goes back: rules accepted through "Edit Ports..." and the
    // port, baud rate and echo chosen in the terminal meanwhile are kept.
    for (int Index = siTxBgColor; Index <= siCtrlMoveToY; ++Index)
        Settings[Index] = SettingsBackup[Index];
    for (int Index = siAutoDisable; Index <= siBlinkEnable; ++Index)
        Settings[Index] = SettingsBackup[Index];
    for (int Index : {siEnterKeySends, siIgnoreLfAfterCr}) Settings[Index] = SettingsBackup[Index];
    // The terminal drops the cancelled preview at once.
    if (OnAppearanceChange) OnAppearanceChange();
    Cancelling = true;
    close();
    Cancelling = false;
}

void TPreferencesForm::reject() {
    CancelButtonClick();
}

void TPreferencesForm::keyPressEvent(QKeyEvent* Event) {
    // Enter clicks only a focused button (which handles it itself); there is no default
    // button that would close the window from an edit.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        Event->ignore();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TPreferencesForm::closeEvent(QCloseEvent* Event) {
    if (isVisible()) FormClose();
    // Not QDialog's own handling, which would treat every close as Cancel.
    Event->accept();
}

void TPreferencesForm::FormClose() {
    if (!Cancelling) {
        // Closing leaves the field that has the focus, so its value is limited as usual.
        QWidget* Focused = focusWidget();
        if (Focused == DebugWidth && DebugWidth->isEnabled()) DebugWidthChanged();
        if (Focused == WaitBusyPortDelay && WaitBusyPortDelay->isEnabled()) WaitBusyPortDelayExit();
    }
    if (PrefsEdited) {
        WritePrefs(PrefsPage);
        PrefsEdited = false;
    }
}
