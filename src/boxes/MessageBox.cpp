#include "boxes/MessageBox.h"

#include <cstdio>
#include <utility>

namespace ui {

namespace {
TBoxHandler BoxHandler;
TBeepHandler BeepHandler;
TBoxEnder BoxEnder;
bool NobodyAnswers = false;

// Lines that the boxes break with CR LF break with LF alone on a terminal.
void PutOnStandardError(std::string Text) {
    for (size_t At = 0; (At = Text.find("\r\n", At)) != std::string::npos; ++At) Text.erase(At, 1);
    std::fprintf(stderr, "%s\n", Text.c_str());
}

}  // namespace

TBoxHandler SetMessageBoxHandler(TBoxHandler Handler) {
    return std::exchange(BoxHandler, std::move(Handler));
}

TBeepHandler SetBeepHandler(TBeepHandler Handler) {
    return std::exchange(BeepHandler, std::move(Handler));
}

TBoxEnder SetMessageBoxEnder(TBoxEnder Ender) {
    return std::exchange(BoxEnder, std::move(Ender));
}

TBoxAnswer ShowMessageBox(TBoxKind Kind, const std::string& Text, const std::string& Caption) {
    const bool WasUnattended = NobodyAnswers;
    // Before any window can show it, or with nobody to read it there, the message still
    // reaches the user.
    if (!BoxHandler || WasUnattended) PutOnStandardError(Text);
    if (BoxHandler) {
        const TBoxAnswer Answer = BoxHandler(Kind, Caption, Text);
        if (!WasUnattended && NobodyAnswers) PutOnStandardError(Text);
        return Answer;
    }
    switch (Kind) {
        case TBoxKind::Question: return TBoxAnswer::No;
        case TBoxKind::QuestionCancel: return TBoxAnswer::Cancel;
        default: return TBoxAnswer::Ok;
    }
}

void MessageBeep(unsigned Type) {
    if (BeepHandler) BeepHandler(Type);
}

void EndBoxesUnattended() {
    NobodyAnswers = true;
    if (BoxEnder) BoxEnder();
}

bool Unattended() {
    return NobodyAnswers;
}

void ClearUnattended() {
    NobodyAnswers = false;
}

}  // namespace ui
