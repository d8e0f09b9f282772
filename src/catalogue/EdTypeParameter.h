#pragma once
// The edit window of a parameter kind: its name, the kind of its values and its unit.

#include "TCatalogueEdit.h"

#include <QPointer>

namespace ui {
class DbLookupCombo;
class DbRadioGroup;
} // namespace ui

class TNewTypeParameter : public TCatalogueEdit {
    Q_OBJECT
public:
    TNewTypeParameter(TDM4& dm, QWidget* parent);

    ui::DbRadioGroup* DBRadioGroup1; // the value kinds, each storing its code
    ui::DbLookupCombo* DBLookupComboBox1;
};

extern QPointer<TNewTypeParameter> NewTypeParameter;
