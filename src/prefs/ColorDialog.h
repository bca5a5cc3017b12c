#pragma once
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// The platform's colour dialog. Tests answer it through Answerer, so nothing blocks on it.
class TColorDialog {
public:
    explicit TColorDialog(QWidget* Owner) : Owner(Owner) {}
    // Shows the dialog modally over its owner; true when the user confirmed a colour, which
    // is then in Color. The dialog opens on the colour it last returned.
    bool Execute();
    int32_t Color = 0;  // Windows colour value (0x00BBGGRR)

    // Returns the colour the user would choose, or nothing for a cancelled dialog.
    using TAnswerer = std::function<std::optional<int32_t>()>;
    TAnswerer Answerer;

private:
    QWidget* Owner;
};
