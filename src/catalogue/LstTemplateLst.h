#pragma once
// The lines of the current estimate template in a list of their own.

#include "TCatalogueList.h"

#include <QPointer>

class TListTemplateLst : public TCatalogueList {
    Q_OBJECT
public:
    TListTemplateLst(TDM4& dm, QWidget* parent);

protected:
    ui::ModalForm& editWindow() override;
};

extern QPointer<TListTemplateLst> ListTemplateLst;
