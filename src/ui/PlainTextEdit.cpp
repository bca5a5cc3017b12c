#include "ui/PlainTextEdit.h"

#include <QLineEdit>
#include <QValidator>

namespace ui {

namespace {

class TNoControlCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& Input, int&) const override {
        for (QChar C : Input)
            if (C.category() == QChar::Other_Control) return Invalid;
        return Acceptable;
    }
};

}  // namespace

void RefuseControlCharacters(QLineEdit* Edit) {
    Edit->setValidator(new TNoControlCharacters(Edit));
}

}  // namespace ui
