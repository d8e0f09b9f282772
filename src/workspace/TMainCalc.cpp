// The Calculate command of the main window.

#include "TMain.h"

#include "EditParam.h"
#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalForm.h"

void TMain::nCalcClick() {
    if (!calculate) return;
    // The calculation reads what the lower grids hold, edits still being typed included.
    if (!ui::postRecord(this)) return;
    try {
        calculate(*this);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::nEditParamClick() {
    editParams(false);
}

void TMain::editParams(bool fully) {
    TDM4& dm = *DM4;
    if (!dm.TbCost.isActive() || dm.TbCost.isEmpty() || !ui::postRecord(this)) return;
    try {
        if (calculator)
            asOneCommand([this] { calculator->FillHeaderParams(); },
                         QStringLiteral("Параметри розділів не змінено."));
        ui::formInstance(EditParam, dm, this, this).ShowModal();
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return;
    }
    // A program ending while the editor was open does no more work.
    if (!calculator || ui::ModalForm::ending()) return;
    try {
        if (fully)
            calculator->nCalcClick();
        else
            calculator->RecalculateAfterParamEdit();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}
