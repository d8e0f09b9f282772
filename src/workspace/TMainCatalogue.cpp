// The main window's doors to the catalogue.

#include "TMain.h"

#include "catalogue/LstService.h"
#include "catalogue/LstServiceLnk.h"
#include "catalogue/LstServiceLst.h"
#include "catalogue/LstTemplate.h"
#include "catalogue/LstTemplateLst.h"
#include "catalogue/LstTypeParameter.h"
#include "catalogue/LstTypeUnit.h"
#include "platform/ui/MessageBox.h"

namespace {

const QString kOk = QStringLiteral("Ok");
const QString kCancel = QStringLiteral("Cancel");
const QString kSelect = QStringLiteral("Select");
constexpr int kDeepestLevel = 5;

// Levels 2 to 5 of the browser: the sub-sections of `parent` in the sub-section list, shown again
// after each choice until the list is left; a choice at levels 2 to 4 opens the level below it.
void browseSubSections(TDM4& dm, TListServiceLnk& list, int level, const QVariant& parent) {
    QVariant lastChosen;
    do {
        db::DataSet& ds = dm.TbServiceLnk;
        ds.close();
        ds.setParam(QStringLiteral("idServiceList"), parent);
        ds.open();
        if (level < kDeepestLevel && lastChosen.toInt() > 0)
            ds.locate(QStringLiteral("ID_ServiceList"), {lastChosen}, db::LocateOptions{true, false});
        list.Hint = kSelect;
        list.ShowModal();
        if (list.Hint == kOk) {
            lastChosen = ds.fieldByName(QStringLiteral("ID_ServiceList")).value();
            if (level < kDeepestLevel) {
                browseSubSections(dm, list, level + 1, lastChosen);
                // Back from the level below: this level is shown again, on its last choice.
                list.Hint = kSelect;
            }
        }
    } while (list.Hint != kCancel);
}

} // namespace

void TMain::nListServiceClick() {
    TDM4& dm = *DM4;
    try {
        TListService& collections = ui::formInstance(ListService, dm, this);
        do {
            collections.Hint = kSelect;
            collections.ShowModal();
            if (collections.Hint != kOk)
                continue;
            TListServiceLst& sections = ui::formInstance(ListServiceLst, dm, this);
            do {
                sections.Hint = kSelect;
                sections.ShowModal();
                if (sections.Hint == kOk) {
                    const QVariant section = dm.TbServiceLst.fieldByName(QStringLiteral("ID_ServiceList")).value();
                    browseSubSections(dm, ui::formInstance(ListServiceLnk, dm, this), 2, section);
                }
            } while (sections.Hint != kCancel);
        } while (collections.Hint != kCancel);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::nListTemplateClick() {
    TDM4& dm = *DM4;
    try {
        TListTemplate& templates = ui::formInstance(ListTemplate, dm, this);
        do {
            templates.Hint = kSelect;
            templates.ShowModal();
            if (templates.Hint == kOk) {
                TListTemplateLst& lines = ui::formInstance(ListTemplateLst, dm, this);
                lines.Hint = QStringLiteral("Edit");
                lines.ShowModal();
            }
        } while (templates.Hint != kCancel);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::N1Click() {
    try {
        TListTypeParameter& list = ui::formInstance(ListTypeParameter, *DM4, this);
        list.Hint = QStringLiteral("Edit");
        list.ShowModal();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::N29Click() {
    try {
        TListTypeUnit& list = ui::formInstance(ListTypeUnit, *DM4, this);
        list.Hint = QStringLiteral("Edit");
        list.ShowModal();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}
