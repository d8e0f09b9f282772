#pragma once
// The edit window of a sub-section: its number, item, table, name and kind, the codes that tie it
// to its collection and parent, the shares of field and office work, and its note.

#include "SectionEdit.h"

#include <QPointer>

namespace ui {
class DbEdit;
class DbRadioGroup;
} // namespace ui

class TNewServiceLnk : public TSectionEdit {
    Q_OBJECT
public:
    TNewServiceLnk(TDM4& dm, QWidget* parent);

    ui::DbRadioGroup* DBRadioGroup1;
    ui::DbEdit *DBEdit6, *DBEdit7, *DBEdit8; // collection, own and parent codes

protected:
    // A collection or parent code must name a row that exists.
    bool checkRow() override;
};

extern QPointer<TNewServiceLnk> NewServiceLnk;
