#pragma once
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "portlist/FormParts.h"

// The "Filter Port(s) By Description" dialog: one Port Description rule, its choice of
// Include or Exclude and its pattern, with the number of listed ports it matches.
class TPortDescForm : public QDialog {
    Q_OBJECT
public:
    explicit TPortDescForm(QWidget* Parent = nullptr);

    // RuleIndex: the rule to edit, or -1 for a new rule proposed from Description, the
    // description of the port clicked. Returns QDialog::Accepted or QDialog::Rejected.
    int Execute(int RuleIndex, const std::string& Description);
    void UpdatePurpose();
    void UpdateMatches();
    void OkayButtonClick();

    bool ExcludeSelected() const;
    // The rule as the dialog shows it, as it is stored: its sign, then the description text
    // (a leading digit or blank escaped, so that it stays a description rule).
    std::string RuleText() const;

    int MatchCount = 0;

    QLabel* PurposeLabel;
    QComboBox* FilterComboBox;
    QLabel* DescriptionLabel;
    QLineEdit* DescriptionEdit;
    QWidget* InstructionPanel;
    QLabel* TipsLabel;
    TBullet* Bullet1;
    TBullet* Bullet2;
    TBullet* Bullet3;
    TBullet* Bullet4;
    QLabel* GenSpecLabel;
    QLabel* AsteriskLabel;
    QLabel* DescCaseLabel;
    QLabel* OverrideLabel;
    QLabel* MatchesLabel;
    QLabel* MatchCountLabel;
    QPushButton* OkayButton;
    QPushButton* CancelButton;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
};
