#pragma once
// The edit window of a unit of measure: its name.

#include "TCatalogueEdit.h"

#include <QPointer>

class TNewTypeUnit : public TCatalogueEdit {
    Q_OBJECT
public:
    TNewTypeUnit(TDM4& dm, QWidget* parent);
};

extern QPointer<TNewTypeUnit> NewTypeUnit;
