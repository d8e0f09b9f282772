#pragma once
// The list of price collections: the first level of the catalogue, with the doors to a
// collection's indexation coefficients and to the section search.

#include "TCatalogueList.h"

#include <QPointer>

class TListService : public TCatalogueList {
    Q_OBJECT
public:
    TListService(TDM4& dm, QWidget* parent);

    // "Коефіцієнти індексації": the current collection's coefficients, for maintenance.
    void ToolButton5Click();
    // "Пошук розділів".
    void tbSeekClick();

    QToolButton* ToolButton5;
    QToolButton* tbSeek;
    QAction* aEnter;

protected:
    ui::ModalForm& editWindow() override;
};

extern QPointer<TListService> ListService;
