// The main window's doors to the catalogue.

#include "TMain.h"

#include "EditParam.h"

#include "calc/TCostCalc.h"
#include "catalogue/LstService.h"
#include "catalogue/LstServiceLnk.h"
#include "catalogue/LstServiceLst.h"
#include "catalogue/LstTemplate.h"
#include "catalogue/LstTemplateLst.h"
#include "catalogue/LstTypeParameter.h"
#include "catalogue/LstTypeUnit.h"
#include "platform/ui/MessageBox.h"

#include <functional>

namespace {

const QString kOk = QStringLiteral("Ok");
const QString kCancel = QStringLiteral("Cancel");
const QString kSelect = QStringLiteral("Select");
constexpr int kDeepestLevel = 5;

// The drill-down through the catalogue: the collections, a collection's sections, then four levels
// of sub-sections in the one sub-section list, each level shown in "Select" mode until it is left.
// Browsing only shows the levels. Adding (`add` given) adds the candidate, the row chosen last,
// when its own level has no rows or when it was chosen at the deepest level; each level keeps
// the key last chosen there and is shown again on it.
class CatalogueDrill {
public:
    CatalogueDrill(TMain& main, TDM4& dm, std::function<void(const TMain::SectionCandidate&)> add)
        : main_(main), dm_(dm), add_(std::move(add)) {}

    void run() {
        TListService& collections = ui::formInstance(ListService, dm_, &main_);
        do {
            collections.Hint = kSelect;
            collections.ShowModal();
            if (collections.Hint == kOk) sections();
        } while (collections.Hint != kCancel);
    }

private:
    void sections() {
        TListServiceLst& list = ui::formInstance(ListServiceLst, dm_, &main_);
        do {
            list.Hint = kSelect;
            list.ShowModal();
            if (list.Hint == kOk) {
                candidate_ = candidateOf(dm_.TbServiceLst);
                subSections(2, candidate_.idServiceList);
            }
        } while (list.Hint != kCancel);
    }

    void subSections(int level, QVariant parent) { // by value: the candidate changes below
        TListServiceLnk& list = ui::formInstance(ListServiceLnk, dm_, &main_);
        db::DataSet& ds = dm_.TbServiceLnk;
        QVariant lastChosen;
        do {
            ds.close();
            ds.setParam(QStringLiteral("idServiceList"), parent);
            ds.open();
            if (add_ && ds.isEmpty()) {
                add_(candidate_); // a section without sub-sections: the leaf
                break;
            }
            // Browsing opens the deepest level on its first row.
            if (lastChosen.toInt() > 0 && (add_ || level < kDeepestLevel))
                ds.locate(QStringLiteral("ID_ServiceList"), {lastChosen},
                          db::LocateOptions{true, false});
            list.Hint = kSelect;
            list.ShowModal();
            if (list.Hint != kOk) continue;
            candidate_ = candidateOf(ds);
            lastChosen = candidate_.idServiceList;
            if (level < kDeepestLevel)
                subSections(level + 1, lastChosen);
            else if (add_)
                add_(candidate_); // its own sub-sections are not looked at
            // Back from the level below, or after an addition at the deepest level: this level
            // is shown again, on its last choice.
            list.Hint = kSelect;
        } while (list.Hint != kCancel);
    }

    static TMain::SectionCandidate candidateOf(db::DataSet& ds) {
        return {ds.fieldByName(QStringLiteral("ID_ServiceList")).value(),
                ds.fieldByName(QStringLiteral("ID_ServiceType")).value(),
                ds.fieldByName(QStringLiteral("Name")).value()};
    }

    TMain& main_;
    TDM4& dm_;
    std::function<void(const TMain::SectionCandidate&)> add_;
    TMain::SectionCandidate candidate_;
};

} // namespace

void TMain::nListServiceClick() {
    try {
        CatalogueDrill(*this, *DM4, nullptr).run();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::N5Click() {
    TDM4& dm = *DM4;
    if (!dm.TbCost.isActive() || dm.TbCost.isEmpty()) return;
    try {
        // Each section chosen is added and priced in a command of its own.
        CatalogueDrill(*this, dm, [this](const SectionCandidate& c) { AddCostSection(c); }).run();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TMain::AddCostSection(const SectionCandidate& candidate) {
    TDM4& dm = *DM4;
    db::DataSet& lines = dm.TbCostLnk;
    calc::GridPosition added;
    asPricedCommand(
        [&] {
            EnsureCostSrv(dm.TbService.fieldByName(QStringLiteral("ID_Service")).asInt());
            lines.append();
            lines.fieldByName(QStringLiteral("ID_Service"))
                .setValue(dm.TbService.fieldByName(QStringLiteral("ID_Service")).value());
            lines.fieldByName(QStringLiteral("ID_ServiceList")).setValue(candidate.idServiceList);
            lines.fieldByName(QStringLiteral("ID_ServiceType")).setValue(candidate.idServiceType);
            lines.fieldByName(QStringLiteral("Name")).setValue(candidate.name);
            lines.post();
            added = {lines.fieldByName(QStringLiteral("ID_Service")).value(),
                     lines.fieldByName(QStringLiteral("ID_CostLnk")).value()};
        },
        QStringLiteral("Розділ не додано, кошторис залишився без змін."));
    // The grids show the line added, not the one that was current before.
    if (calculator) calculator->MoveBack(added);
    if (EditParam && EditParam->isActiveWindow())
        EditParam->FillSectionTree(added.idService.toInt(), added.idCostLnk.toInt());
    // Every level of the drill-down ends after an addition, except the one the user is in.
    for (ui::ModalForm* list :
         std::initializer_list<ui::ModalForm*>{ListServiceLnk, ListServiceLst, ListService})
        if (list) list->Hint = kCancel;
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
