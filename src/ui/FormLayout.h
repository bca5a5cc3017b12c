#pragma once
#include <QWidget>

// Names a control and puts it at its designed place, in pixels within its parent.
template <typename T>
T* Place(T* Control, const char* Name, int Left, int Top, int Width, int Height) {
    Control->setObjectName(Name);
    Control->setGeometry(Left, Top, Width, Height);
    return Control;
}
