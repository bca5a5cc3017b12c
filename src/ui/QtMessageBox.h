#pragma once

namespace ui {

// Shows the boxes as Qt message boxes and beeps through the application.
void InstallQtMessageBoxes();

}  // namespace ui
