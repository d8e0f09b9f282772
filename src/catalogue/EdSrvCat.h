#pragma once
// The edit window of a category: its number and its name, which may take several lines.

#include "TCatalogueEdit.h"

#include <QPointer>

class TNewSrvCat : public TCatalogueEdit {
    Q_OBJECT
public:
    TNewSrvCat(TDM4& dm, QWidget* parent);
};

extern QPointer<TNewSrvCat> NewSrvCat;
