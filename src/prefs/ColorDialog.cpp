#include "prefs/ColorDialog.h"

#include <QColorDialog>

#include "ui/WinColor.h"

bool TColorDialog::Execute() {
    std::optional<int32_t> Chosen;
    if (Answerer) {
        Chosen = Answerer();
    } else {
        const QColor Picked =
            QColorDialog::getColor(ColorFromWin(static_cast<uint32_t>(Color)), Owner);
        if (Picked.isValid()) Chosen = static_cast<int32_t>(ColorToWin(Picked));
    }
    if (!Chosen) return false;
    Color = *Chosen;
    return true;
}
