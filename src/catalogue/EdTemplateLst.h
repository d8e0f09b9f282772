#pragma once
// The edit window of a template line: the collection and its section the line stands for, with
// the line's number and name filled in by the save when left empty.

#include "TCatalogueEdit.h"

#include <QPointer>

namespace ui {
class DbLookupCombo;
class DbLookupListBox;
} // namespace ui

class TNewTemplateLst : public TCatalogueEdit {
    Q_OBJECT
public:
    TNewTemplateLst(TDM4& dm, QWidget* parent);

    ui::DbLookupCombo* DBLookupComboBox1;  // the collection
    ui::DbLookupListBox* DBLookupListBox1; // its sections

protected:
    void loadRow() override;
    void beforePost() override;
    void formClosing() override;

private:
    void reopenSections();
};

extern QPointer<TNewTemplateLst> NewTemplateLst;
