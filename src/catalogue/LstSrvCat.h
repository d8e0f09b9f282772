#pragma once
// The categories of the current sub-section, the whole name of the current one below the grid,
// copied to and pasted from the clipboard as text.

#include "TCatalogueList.h"

#include <QPointer>

namespace ui {
class DbMemo;
}

class TListSrvCat : public TCatalogueList {
    Q_OBJECT
public:
    TListSrvCat(TDM4& dm, QWidget* parent);

    // "Копіювати" (Ctrl+C): the selected categories as text; the last of them becomes current.
    void N2Click();
    // "Вставити" (Ctrl+V): a category for every line of two fields of the clipboard's text.
    void N4Click();
    // The rows a text adds, each posted as it is read; the number of rows added.
    int pasteText(const QString& text);

    ui::DbMemo* DBMemo1; // the whole name, read-only
    QAction *N2, *N4;

protected:
    ui::ModalForm& editWindow() override;
};

extern QPointer<TListSrvCat> ListSrvCat;
