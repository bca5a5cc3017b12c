#pragma once

class QWidget;

// Catches SIGTERM, SIGINT and SIGHUP from the first moment, so none is lost before the
// window exists.
void InstallTerminationSignals();
// From now on such a signal closes Window on the window thread, as its close box does, and
// ends the message boxes that are up (one that came before closes it at once).
void CloseOnTerminationSignals(QWidget* Window);
