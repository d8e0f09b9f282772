/*
 * Shows price collections in a grid of date and name, with tool buttons for the current
 * collection's indexation coefficients and for the section search. Return or Enter also opens the
 * search. Editing a row goes through the collection editor that editWindow returns.
 */
#include "LstService.h"

#include "EdService.h"
#include "LstSrvKof.h"
#include "SeekService.h"

#include "ui_TListService.h"

#include <QAction>

QPointer<TListService> ListService;

TListService::TListService(TDM4& dm, QWidget* parent) : TCatalogueList(dm, "TListService", parent) {
    setWindowTitle(QStringLiteral("Список збірників цін"));
    auto* body = new QWidget(this);
    Ui::TListService().setupUi(body);
    setBody(body, {{QStringLiteral("Date"), QStringLiteral("Дата"), 90, true, Qt::AlignCenter},
                   {QStringLiteral("Name"), QStringLiteral("Найменування"), 560}});
    ToolButton5 = addToolButton("ToolButton5", QStringLiteral("Коефіцієнти індексації"),
                                "view-statistics", [this] { ToolButton5Click(); });
    tbSeek = addToolButton("tbSeek", QStringLiteral("Пошук розділів"), "edit-find",
                           [this] { tbSeekClick(); });
    aEnter = new QAction(this);
    aEnter->setObjectName(QStringLiteral("aEnter"));
    aEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(aEnter, &QAction::triggered, this, &TListService::tbSeekClick);
    addWindowAction(aEnter);
    resize(760, 480);
}

ui::ModalForm& TListService::editWindow() {
    return ui::formInstance(NewService, dm, this);
}

void TListService::ToolButton5Click() {
    // With no collection there are no coefficients to show, so the list is not opened.
    if (!hasRows()) return;
    TListSrvKof& list = ui::formInstance(ListSrvKof, dm, this);
    // "Edit" opens the coefficient list for maintenance rather than for choosing one.
    list.Hint = QStringLiteral("Edit");
    list.ShowModal();
}

void TListService::tbSeekClick() {
    ui::formInstance(SeekService, dm, this).ShowModal();
}
