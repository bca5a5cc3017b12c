#include "portlist/PortDescForm.h"

#include <QEvent>

#include "boxes/MessageBox.h"
#include "ports/Patterns.h"
#include "ports/PortMetrics.h"

namespace {

const char* const CommaText = "Comma characters  ( , )  must be \"escaped\"  ( \\, )";
const char* const BackslashText = "Backslash characters  ( \\ )  must be escaped  ( \\\\ )";

// The number (from 1) of the character that begins at Byte (from 1) of UTF-8 Text: the
// user counts characters, not the bytes that hold them.
int CharacterNumber(std::string_view Text, int Byte) {
    int Number = 0;
    for (size_t I = 0; I < static_cast<size_t>(Byte) && I < Text.size(); ++I)
        if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80) ++Number;
    return Number;
}

}  // namespace

TPortDescForm::TPortDescForm(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("PortDescForm");
    setWindowTitle("Filter Port(s) By Description");
    setFont(ArialFont(11));
    setFixedSize(397, 305);
    const QFont Bold13 = ArialFont(13, true);
    const QFont Plain12 = ArialFont(12);

    PurposeLabel = MakeLabel(this, "PurposeLabel",
                             "Serial ports matching the description below will be included in "
                             "the search.",
                             16, 16, 328, 32, Bold13);
    PurposeLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PurposeLabel->setWordWrap(true);
    FilterComboBox = Place(new QComboBox(this), "FilterComboBox", 16, 64, 65, 22);
    FilterComboBox->addItems({"Include", "Exclude"});
    FilterComboBox->setMaxVisibleItems(2);
    FilterComboBox->setCurrentIndex(0);
    DescriptionLabel =
        MakeLabel(this, "DescriptionLabel", "ports matching description:", 86, 67, 130, 14, font());
    DescriptionEdit = Place(new QLineEdit(this), "DescriptionEdit", 220, 64, 157, 22);

    InstructionPanel = Place(new QWidget(this), "InstructionPanel", 16, 97, 361, 144);
    QWidget* P = InstructionPanel;
    TipsLabel = MakeLabel(P, "TipsLabel", "Tips:", 0, 9, 30, 16, Bold13);
    Bullet1 = new TBullet(P, "Bullet1", 20, 42);
    Bullet2 = new TBullet(P, "Bullet2", 20, 67);
    Bullet3 = new TBullet(P, "Bullet3", 20, 91);
    Bullet4 = new TBullet(P, "Bullet4", 20, 115);
    GenSpecLabel =
        MakeLabel(P, "GenSpecLabel", "Description may be as general or as specific as desired.", 30,
                  37, 309, 15, Plain12);
    AsteriskLabel = MakeLabel(P, "AsteriskLabel", "Asterisks (*) can be used as wildcards.", 30, 62,
                              309, 15, Plain12);
    DescCaseLabel = MakeLabel(P, "DescCaseLabel", "Description is not case sensitive.", 30, 86, 309,
                              15, Plain12);
    OverrideLabel = MakeLabel(
        P, "OverrideLabel",
        "Port Description rules are overriden by Port ID rules whenever both match a port.", 30,
        110, 309, 30, Plain12);
    OverrideLabel->setWordWrap(true);

    MatchesLabel = MakeLabel(this, "MatchesLabel", "Matches Found:", 16, 268, 100, 16, Bold13);
    MatchCountLabel = MakeLabel(this, "MatchCountLabel", "0", 124, 269, 7, 15, ArialFont(12, true));
    MatchCountLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    MatchCountLabel->setWordWrap(true);
    OkayButton = Place(new QPushButton("&OK", this), "OkayButton", 216, 264, 75, 25);
    OkayButton->setDefault(true);
    CancelButton = Place(new QPushButton("&Cancel", this), "CancelButton", 304, 264, 75, 25);
    CancelButton->setAutoDefault(false);
    setTabOrder(FilterComboBox, DescriptionEdit);
    setTabOrder(DescriptionEdit, OkayButton);
    setTabOrder(OkayButton, CancelButton);

    connect(FilterComboBox, &QComboBox::activated, this, [this] { UpdatePurpose(); });
    DescriptionEdit->installEventFilter(this);
    // Text changed without a key (pasted or cut with the mouse) is counted as well, so the
    // count that OK relies on is never stale.
    connect(DescriptionEdit, &QLineEdit::textEdited, this, [this] { UpdateMatches(); });
    connect(OkayButton, &QPushButton::clicked, this, [this] { OkayButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

int TPortDescForm::Execute(int RuleIndex, const std::string& Description) {
    const auto& Rules = PortMetrics->Rules();
    if (RuleIndex < 0 || static_cast<size_t>(RuleIndex) >= Rules.size()) {
        // The proposal is the opposite of the default, for exactly this description.
        FilterComboBox->setCurrentIndex(PortMetrics->DefaultIncludes() ? 1 : 0);
        DescriptionEdit->setText(QString::fromStdString(ProposedPattern(Description)));
    } else {
        const std::string& Rule = Rules[static_cast<size_t>(RuleIndex)];
        FilterComboBox->setCurrentIndex(!Rule.empty() && Rule[0] == '-' ? 1 : 0);
        DescriptionEdit->setText(QString::fromStdString(std::string(RulePattern(Rule))));
    }
    UpdatePurpose();
    UpdateMatches();
    return exec();
}

bool TPortDescForm::ExcludeSelected() const {
    return FilterComboBox->currentIndex() == 1;
}

std::string TPortDescForm::RuleText() const {
    return DescriptionRule(ExcludeSelected() ? '-' : '+', DescriptionEdit->text().toStdString());
}

void TPortDescForm::UpdatePurpose() {
    PurposeLabel->setText(QString("Serial ports matching the description below will be ") +
                          (ExcludeSelected() ? "excluded from" : "included in") + " the search.");
    PurposeLabel->resize(DescriptionEdit->geometry().right() + 1 - PurposeLabel->x(),
                         PurposeLabel->height());
}

void TPortDescForm::UpdateMatches() {
    // The stored rule may escape a leading digit or blank, which the text must not do.
    MatchCount = InvalidCharPos(DescriptionEdit->text().toStdString()) != 0
                     ? 0
                     : PortMetrics->CountMatches(RuleText());
    MatchCountLabel->setText(QString::number(MatchCount));
    // The count grows to the right as a sized-to-fit label does.
    MatchCountLabel->resize(
        std::max(7, MatchCountLabel->fontMetrics().horizontalAdvance(MatchCountLabel->text())),
        MatchCountLabel->height());
}

void TPortDescForm::OkayButtonClick() {
    const std::string Text = DescriptionEdit->text().toStdString();
    if (const int Pos = InvalidCharPos(Text); Pos > 0) {
        ui::MessageBeep(ui::MbIconHand);
        ui::ShowMessageBox(
            ui::TBoxKind::Error,
            "Invalid Description at character# " + std::to_string(CharacterNumber(Text, Pos)) +
                ".\r\n\r\n" +
                (Text[static_cast<size_t>(Pos - 1)] == ',' ? CommaText : BackslashText) +
                "  in the Description.");
        DescriptionEdit->setFocus();
        return;
    }
    if (MatchCount == 0) {
        ui::MessageBeep(ui::MbIconExclamation);
        const ui::TBoxAnswer Answer = ui::ShowMessageBox(
            ui::TBoxKind::Question,
            "Port Description rule \"" + Text +
                "\" does not match any present serial ports!\r\n\r\n"
                "If you save this Port Description rule, it may match a serial port in the "
                "future, however you will not be able to edit this rule again until such a "
                "port is present.\r\n\r\n"
                "Continue saving this Port Description rule?");
        if (Answer != ui::TBoxAnswer::Yes) return;
    }
    accept();
}

bool TPortDescForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == DescriptionEdit && Event->type() == QEvent::KeyRelease) UpdateMatches();
    return QDialog::eventFilter(Watched, Event);
}

void TPortDescForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    DescriptionEdit->setFocus();
}

void TPortDescForm::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    if (Event->type() == QEvent::ActivationChange && isActiveWindow()) DescriptionEdit->setFocus();
}
