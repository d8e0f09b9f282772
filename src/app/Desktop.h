#pragma once
// The program's look on any desktop: Qt's own texts (standard buttons, dialogs) in Ukrainian and
// the freedesktop icon theme the actions take their pictures from.

// Call after the application object exists and before the first window; later calls change
// nothing.
void prepareDesktop();
