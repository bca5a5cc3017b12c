#pragma once

class QLineEdit;

namespace ui {

// Makes the edit refuse any entry that holds a control character (a pasted line break, a
// tab): the setting the edit stores has no use for one.
void RefuseControlCharacters(QLineEdit* Edit);

}  // namespace ui
