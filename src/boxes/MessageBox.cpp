#include "boxes/MessageBox.h"

#include <cstdio>
#include <utility>

namespace ui {

namespace {
TBoxHandler BoxHandler;
TBeepHandler BeepHandler;
}  // namespace

TBoxHandler SetMessageBoxHandler(TBoxHandler Handler) {
    return std::exchange(BoxHandler, std::move(Handler));
}

TBeepHandler SetBeepHandler(TBeepHandler Handler) {
    return std::exchange(BeepHandler, std::move(Handler));
}

TBoxAnswer ShowMessageBox(TBoxKind Kind, const std::string& Text, const std::string& Caption) {
    if (BoxHandler) return BoxHandler(Kind, Caption, Text);
    // Before any window can show it, the message still reaches the user.
    std::fprintf(stderr, "%s\n", Text.c_str());
    switch (Kind) {
        case TBoxKind::Question: return TBoxAnswer::No;
        case TBoxKind::QuestionCancel: return TBoxAnswer::Cancel;
        default: return TBoxAnswer::Ok;
    }
}

void MessageBeep(unsigned Type) {
    if (BeepHandler) BeepHandler(Type);
}

}  // namespace ui
