// The Calculate command of the main window.

#include "TMain.h"

#include "platform/ui/MessageBox.h"

void TMain::nCalcClick() {
    if (!calculate)
        return;
    try {
        calculate(*this);
    } catch (const std::exception& e) {
        ui::ShowMessage(QString::fromUtf8(e.what()));
    }
}
