#pragma once
// The keyboard goes back to the window that opened a window when that window closes: the
// desktop does it when it has a window manager, nobody does it without one.

class QApplication;

namespace ui {

// Every window of the application that closes while it is the active one (a dialog, a message
// box, the help) gives the activation back to the window that opened it: its parent's window,
// or the window that was active when it opened; that one's own opener when it has closed too.
// Installed once for the application.
void returnFocusOnClose(QApplication& app);

} // namespace ui
