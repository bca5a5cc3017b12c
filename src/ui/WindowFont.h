#pragma once
#include <QFont>
#include <QString>

namespace ui {

// The windows' font, "MS Sans Serif" 11 pixels high, falling back to a face every Linux has.
QFont WindowFont();

// The named face when what the system gives for it draws every character in the same width;
// otherwise the first installed face that does, by measure. The panes draw text in
// fixed cells, and a system without the named face (wine has no "Courier New") may offer a
// proportional one in its place.
QFont FixedPitchFont(const QString& Family);

}  // namespace ui
