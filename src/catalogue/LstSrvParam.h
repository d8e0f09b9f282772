#pragma once
// The parameters of the current sub-section: what an estimate line of it must be given.

#include "TCatalogueList.h"

#include <QPointer>

class TListSrvParam : public TCatalogueList {
    Q_OBJECT
public:
    TListSrvParam(TDM4& dm, QWidget* parent);

protected:
    ui::ModalForm& editWindow() override;
};

extern QPointer<TListSrvParam> ListSrvParam;
