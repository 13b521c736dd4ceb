// Ending the program from outside as a close request would: the desktop session ending (the
// session manager's request to save data), SIGTERM, SIGHUP and SIGINT (Ctrl+C in a terminal) close
// the given window, which saves the settings as its close always does. A second SIGINT ends the
// program at once, also while it saves.
#pragma once

class QWidget;

// Installs the handlers for the rest of the run. Signals are turned into a close of Window on the
// user-interface thread (through a pipe that the signal handler writes to); when Window no longer
// exists, the event loop ends.
void CloseOnSessionEnd(QWidget* Window);
