#pragma once
// The edit window of a price collection: its date and name.

#include "TCatalogueEdit.h"

#include <QPointer>

class TNewService : public TCatalogueEdit {
    Q_OBJECT
public:
    TNewService(TDM4& dm, QWidget* parent);
};

extern QPointer<TNewService> NewService;
