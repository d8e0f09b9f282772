#include "LstServiceLnk.h"

#include "EdServiceLnk.h"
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

    // The sub-section's own lists come with their windows; until then their doors are shut.
    ToolButton8 = addToolButton("ToolButton8", QStringLiteral("Категорії"), "view-list-tree", [] {});
    ToolButton6 = addToolButton("ToolButton6", QStringLiteral("Параметри"), "view-list-details", [] {});
    // The table of values of the current sub-section; its word is not written, so it is kept
    // for maintenance. Without a sub-section there is no table to show.
    ToolButton5 = addToolButton("ToolButton5", QStringLiteral("Таблиця значень"), "table", [this] {
        if (this->dm.TbServiceLnk.isActive() && !this->dm.TbServiceLnk.isEmpty())
            ui::formInstance(ListSrvTable, this->dm, this).ShowModal();
    });
    ToolButton9 = addToolButton("ToolButton9", QStringLiteral("Примітки"), "view-pim-notes", [] {});
    for (QToolButton* b : {ToolButton8, ToolButton6, ToolButton9}) {
        b->setEnabled(false);
        b->setToolTip(b->text() + QStringLiteral(" (ще недоступно)"));
    }
    ToolButton10 = addToolButton("ToolButton10", QStringLiteral("Зберегти"), "document-save",
                                 [this] { ToolButton10Click(); });
    resize(1100, 560);
}

ui::ModalForm& TListServiceLnk::editWindow() {
    return ui::formInstance(NewServiceLnk, dm, this);
}

void TListServiceLnk::ToolButton10Click() {
    try {
        for (db::DataSet* ds : {&dm.TbService, &dm.TbServiceLst, &dm.TbServiceLnk, &dm.TbSrvCat,
                                &dm.TbSrvParam, &dm.TbSrvTable, &dm.TbSrvNote, &dm.TbTypeParameter})
            if (ds->isActive())
                ds->fullRefresh();
        dm.ftrService.commit();
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}
