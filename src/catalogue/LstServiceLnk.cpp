/*
 * Lists the sub-sections of a section with a preview of each one's note. From the current
 * sub-section it opens that sub-section's categories, parameters, table of values and notes, each
 * only when a sub-section is current. Save re-reads every open catalogue dataset and then commits
 * the catalogue transaction, showing any error instead of passing it on.
 */
#include "LstServiceLnk.h"

#include "EdServiceLnk.h"
#include "LstSrvCat.h"
#include "LstSrvNote.h"
#include "LstSrvParam.h"
#include "LstSrvTable.h"

#include "ui_TListServiceLnk.h"

#include "platform/ui/MessageBox.h"

#include <QToolButton>

QPointer<TListServiceLnk> ListServiceLnk;

TListServiceLnk::TListServiceLnk(TDM4& dm, QWidget* parent)
    : TNoteList(dm, "TListServiceLnk", parent) {
    setWindowTitle(QStringLiteral("Список підрозділів збірника цін"));
    auto* body = new QWidget(this);
    Ui::TListServiceLnk().setupUi(body);
    setNoteBody(body,
                {{QStringLiteral("Number"), QStringLiteral("Номер"), 60},
                 {QStringLiteral("Name"), QStringLiteral("Найменування"), 380},
                 {QStringLiteral("Table"), QStringLiteral("Таблиця"), 110}},
                QStringLiteral("Note"));

    // The sub-section's own lists, shown without a mode word: they are kept, never chosen from.
    ToolButton8 =
        addToolButton("ToolButton8", QStringLiteral("Категорії"), "view-list-tree",
                      [this] { showSubList(ui::formInstance(ListSrvCat, this->dm, this)); });
    // Inside these lambdas only this is captured, not the constructor's dm parameter, so the
    // member has to be named as this->dm.
    ToolButton6 =
        addToolButton("ToolButton6", QStringLiteral("Параметри"), "view-list-details",
                      [this] { showSubList(ui::formInstance(ListSrvParam, this->dm, this)); });
    ToolButton5 = addToolButton("ToolButton5", QStringLiteral("Таблиця значень"), "table", [this] {
        showSubList(ui::formInstance(ListSrvTable, this->dm, this));
    });
    ToolButton9 =
        addToolButton("ToolButton9", QStringLiteral("Примітки"), "view-pim-notes",
                      [this] { showSubList(ui::formInstance(ListSrvNote, this->dm, this)); });
    ToolButton10 = addToolButton("ToolButton10", QStringLiteral("Зберегти"), "document-save",
                                 [this] { ToolButton10Click(); });
    resize(1100, 560);
}

ui::ModalForm& TListServiceLnk::editWindow() {
    return ui::formInstance(NewServiceLnk, dm, this);
}

void TListServiceLnk::showSubList(ui::ModalForm& list) {
    // Without a sub-section there is nothing for the list to belong to: a row created there
    // would belong to no section.
    if (!ownDataSet().isActive() || ownDataSet().isEmpty()) return;
    list.ShowModal();
}

void TListServiceLnk::ToolButton10Click() {
    try {
        // Every active dataset is re-read before the commit. A failure on any one of them skips
        // the remaining datasets and the commit, and the error is shown.
        for (db::DataSet* ds : {&dm.TbService, &dm.TbServiceLst, &dm.TbServiceLnk, &dm.TbSrvCat,
                                &dm.TbSrvParam, &dm.TbSrvTable, &dm.TbSrvNote, &dm.TbTypeParameter})
            if (ds->isActive()) ds->fullRefresh();
        dm.ftrService.commit();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}
