#include "ui/WindowFont.h"

namespace ui {

QFont WindowFont() {
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont Font("MS Sans Serif");
    Font.setPixelSize(11);
    return Font;
}

}  // namespace ui
