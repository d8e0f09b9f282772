#pragma once
// For windows whose slots work on the window's own members.

class QObject;

namespace report {

// Cuts every connection from the window's children (at any depth) to the window. Call it first
// in the window's destructor: Qt hides the window and deletes the children only after the
// window's members are gone, and a child still signals on its way out (a focused editor losing
// the focus confirms its text, an undo stack clears itself), which would reach slots that use
// those members.
void detachChildSignals(QObject& window);

} // namespace report
