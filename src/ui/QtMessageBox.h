#pragma once
#include <string>

namespace ui {

// Shows the boxes as Qt message boxes, titled ApplicationTitle unless a caption is given, and
// beeps through the application.
void InstallQtMessageBoxes(const std::string& ApplicationTitle);

}  // namespace ui
