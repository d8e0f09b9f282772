#pragma once
// The edit window of a section parameter: its number, its kind (picked from the kind list), the
// column of the table of values it selects, its default, divisor, unit and list of values.

#include "TCatalogueEdit.h"

#include <QPointer>

class QToolButton;

namespace ui {
class DbComboBox;
class DbLookupCombo;
class DbRadioGroup;
} // namespace ui

class TNewSrvParam : public TCatalogueEdit {
    Q_OBJECT
public:
    TNewSrvParam(TDM4& dm, QWidget* parent);

    // "Список видів параметру": the kind list to choose the parameter's kind.
    void SpeedButton3Click();

    ui::DbLookupCombo* DBLookupComboBox1; // the kind
    QToolButton* SpeedButton3;
    ui::DbRadioGroup* DBRadioGroup1; // the column of the table of values, each storing its code
    ui::DbComboBox* DBComboBox1;     // the divisor

protected:
    // The parameter keeps the name of its kind as it is now.
    void beforePost() override;
};

extern QPointer<TNewSrvParam> NewSrvParam;
