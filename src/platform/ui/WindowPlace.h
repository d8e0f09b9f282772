#pragma once
// Where a window opens: inside the part of its screen that the desktop leaves free (panels and
// task bars excluded), frame included, centred over the window it belongs to. A window made
// for a larger screen than the one it opens on is sized down to fit; on a larger screen it keeps
// the size it was made with, or the size the user last gave it.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// The geometry without the frame for a window of inner size `size` (never below `minimum`)
// with the frame `frame`, centred over `owner` (the owner's frame; invalid for none: the centre
// of the area) and moved inside `available`. A window that cannot fit even at its minimum keeps
// its top left corner in the area.
QRect fittedGeometry(QSize size, QSize minimum, const QMargins& frame, const QRect& available,
                     const QRect& owner);

// Places the window by fittedGeometry on the screen of its owner (a window over which it opens;
// none: the screen it is on), with the frame the desktop gives the window, or its owner's while
// the window has not been framed yet. A maximised or full-screen window is left alone.
void placeWindow(QWidget* window, const QWidget* owner = nullptr);

// Places the window over its parent's window, or over the active window when it has no parent.
void placeOverOwner(QWidget* window);

// Places the window (placeOverOwner) each time it opens, before its own show event, so a size
// it takes there is not fitted; a window whose show event sizes it places itself after that.
void placeOnShow(QWidget* window);

} // namespace ui
