// The Calculate command of the main window.

#include "TMain.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

void TMain::nCalcClick() {
    if (!calculate)
        return;
    // The calculation reads what the lower grids hold, edits still being typed included.
    if (!ui::postRecord(this))
        return;
    try {
        calculate(*this);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}
