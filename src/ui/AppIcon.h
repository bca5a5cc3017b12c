#pragma once
#include <QIcon>

// The program's icon for its windows: the drawing of data/corvane-serial-terminal.svg,
// painted here so that no SVG image plugin is needed.
QIcon AppIcon();
