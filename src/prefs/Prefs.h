#pragma once
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <functional>

#include "prefs/ColorDialog.h"
#include "prefs/ColorSwatch.h"
#include "settings/Global.h"

// The "Preferences" window. Controls that edit a setting carry the tag 10 and the name of
// their settings entry; every change goes into Settings and to the terminal window at once.
class TPreferencesForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreferencesForm(QWidget* Parent = nullptr);

    // Fills every setting control inside Container from Table; with Apply, also copies each
    // value read into the entry of Settings at the same index.
    void ReadPrefs(QWidget* Container, const TSettingsTable& Table, bool Apply);
    // Stores the value of every setting control inside Container into Settings.
    void WritePrefs(QWidget* Container);
    void PrefsItemChanged();
    // A change in this window, or its cancel, has changed the appearance in Settings; the
    // terminal window, which previews the edits, applies it at once.
    std::function<void()> OnAppearanceChange;

    // Sets a check box from code and, when its state changes, runs its click handler as a
    // user click does.
    void SetBoxChecked(QAbstractButton* Box, bool Checked);

    void ColorButtonClick(QPushButton* Button);
    void GeneralComboBoxChanged(QComboBox* List);
    void DebugWrapChange();
    void DebugWidthChanged();
    void ControlCodeChanged(QCheckBox* Box);
    void BlinkEnableChanged();
    void IgnoreLfAfterCrClick();
    void AutoDisableClick();
    void WaitBusyPortClick();
    void WaitBusyPortDelayChange();
    void WaitBusyPortDelayExit();
    void RestoreDefaultsButtonClick();
    void EditButtonClick();
    void OKButtonClick();
    void CancelButtonClick();

    QTabWidget* PrefsPage;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    TColorDialog ColorDialog{this};

    QWidget* DAppearance;
    QGroupBox* DebugColorSize;
    QLabel* Label10;
    TColorSwatch* TxBgColor;
    QPushButton* TxBgButton;
    QLabel* Label11;
    TColorSwatch* TxFtColor;
    QPushButton* TxFtButton;
    QLabel* Label15;
    TColorSwatch* RxBgColor;
    QPushButton* RxBgButton;
    QLabel* Label14;
    TColorSwatch* RxFtColor;
    QPushButton* RxFtButton;
    QLabel* Label12;
    QComboBox* DebugFtSize;
    QLabel* Label17;
    QComboBox* DebugWrap;
    QLabel* DebugWidthLabel;
    QLineEdit* DebugWidth;
    QLabel* Label26;
    QComboBox* DebugMaxBufSize;
    QLabel* Label4;
    QComboBox* DebugNumChars;
    QPushButton* DebugAppearanceRestoreButton;
    QGroupBox* GroupBox2;
    QCheckBox* BlinkEnable;

    QWidget* DFunction;
    QPushButton* DebugFunctionRestoreButton;
    QGroupBox* DebugCtrlChars;
    // Indexed by control code, which is also each box's tab order in its group.
    std::array<QCheckBox*, 16> ControlCodeBoxes{};
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QPushButton* BitBtn1;
    QCheckBox* AutoDisable;
    QCheckBox* WaitBusyPort;
    QLineEdit* WaitBusyPortDelay;
    QGroupBox* LineEndGroup;
    QLabel* EnterKeySendsLabel;
    QComboBox* EnterKeySends;
    QCheckBox* IgnoreLfAfterCr;

    TSettingsTable SettingsBackup;
    bool PrefsLoading = false;
    bool PrefsEdited = false;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Esc.
    void reject() override;

private:
    void CreateControls();
    void CreateAppearancePage();
    void CreateFunctionPage();
    void ConnectHandlers();
    void FormShow();
    void FormClose();
    void CentreOnMainWindow();
    void UpdatePageWidthEnabled();
    void ReadControl(QWidget* Control, const TSettingRecord& Entry);
    void SetEditText(QLineEdit* Edit, const QString& Text);
    bool Cancelling = false;
    int ReadDepth = 0;
};

extern TPreferencesForm* PreferencesForm;
