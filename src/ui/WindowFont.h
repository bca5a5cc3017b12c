#pragma once
#include <QFont>

namespace ui {

// The windows' font, "MS Sans Serif" 11 pixels high, falling back to a face every Linux has.
QFont WindowFont();

}  // namespace ui
