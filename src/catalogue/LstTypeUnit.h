#pragma once
// The list of units of measure.

#include "TCatalogueList.h"

#include <QPointer>

class TListTypeUnit : public TCatalogueList {
    Q_OBJECT
public:
    TListTypeUnit(TDM4& dm, QWidget* parent);

    QAction* aEnter; // Enter chooses

protected:
    ui::ModalForm& editWindow() override;
    // A unit that parameter kinds still use is kept.
    bool mayDelete() override;
};

extern QPointer<TListTypeUnit> ListTypeUnit;
