#pragma once
#include <functional>
#include <string>

namespace ui {

// Every message box and beep goes through here, so that tests can answer them.
enum class TBoxKind { Error, Information, Question, QuestionCancel };
enum class TBoxAnswer { Ok, Yes, No, Cancel };

// MessageBeep types that the boxes use (the values of the Windows MB_ICON... flags; other
// names, since Windows declares those as macros).
constexpr unsigned MbOk = 0x00;
constexpr unsigned MbIconHand = 0x10;
constexpr unsigned MbIconQuestion = 0x20;
constexpr unsigned MbIconExclamation = 0x30;
constexpr unsigned MbIconInformation = 0x40;

using TBoxHandler =
    std::function<TBoxAnswer(TBoxKind Kind, const std::string& Caption, const std::string& Text)>;
using TBeepHandler = std::function<void(unsigned Type)>;
// Ends the boxes of a handler that are up, each as its close box would end it.
using TBoxEnder = std::function<void()>;

// Installs the handler that shows boxes (the windows' one, or a test's answerer) and
// returns the previous one.
TBoxHandler SetMessageBoxHandler(TBoxHandler Handler);
TBeepHandler SetBeepHandler(TBeepHandler Handler);
TBoxEnder SetMessageBoxEnder(TBoxEnder Ender);

// Shows a modal box and returns the button chosen. A Question closed by its close box,
// without an answer, gives Cancel. Without a handler the text goes to the
// standard error and the answer is Ok, No or Cancel (the safe choice) by kind.
TBoxAnswer ShowMessageBox(TBoxKind Kind, const std::string& Text, const std::string& Caption = "");
void MessageBeep(unsigned Type);

// A close asked from outside (a termination signal) may have nobody at the screen to answer.
// From then on no box waits for an answer: those that are up end as their close boxes end
// them, and the text of each, and of every later box, also goes to the standard error.
void EndBoxesUnattended();
bool Unattended();
// For a new start in the same process (tests).
void ClearUnattended();

}  // namespace ui
