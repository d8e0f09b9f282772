#pragma once
// The indexation coefficients of the current price collection; passive ones are drawn grey.

#include "TCatalogueList.h"

#include <QPointer>

class TListSrvKof : public TCatalogueList {
    Q_OBJECT
public:
    TListSrvKof(TDM4& dm, QWidget* parent);

protected:
    ui::ModalForm& editWindow() override;
};

extern QPointer<TListSrvKof> ListSrvKof;
