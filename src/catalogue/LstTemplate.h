#pragma once
// The estimate templates and, below them, the current template's lines; the tool bar and the
// navigator act on the grid that last had the focus.

#include "TCatalogueList.h"

#include <QPointer>

class TListTemplate : public TCatalogueList {
    Q_OBJECT
public:
    TListTemplate(TDM4& dm, QWidget* parent);

    // "Розділи шаблону": the template's lines in their own list.
    void nListClick();
    void DBGridListDblClick();

    ui::DbGrid* DBGridService; // the templates (the list's own grid)
    ui::DbGrid* DBGridList;    // the current template's lines
    QMenu* pmList;
    QAction *nList, *nListAppend, *nListEdit, *nListDelete;
    QToolButton* tbList;

protected:
    ui::ModalForm& editWindow() override;

private:
    // The commands act on the lines.
    void toLines();
};

extern QPointer<TListTemplate> ListTemplate;
