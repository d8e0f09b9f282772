#pragma once
// The edit window of a first-level section of a price collection.

#include "SectionEdit.h"

#include <QPointer>

class TNewServiceLst : public TSectionEdit {
    Q_OBJECT
public:
    TNewServiceLst(TDM4& dm, QWidget* parent);
};

extern QPointer<TNewServiceLst> NewServiceLst;
