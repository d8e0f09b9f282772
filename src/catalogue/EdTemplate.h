#pragma once
// The edit window of an estimate template: its name and comment.

#include "TCatalogueEdit.h"

#include <QPointer>

class TNewTemplate : public TCatalogueEdit {
    Q_OBJECT
public:
    TNewTemplate(TDM4& dm, QWidget* parent);
};

extern QPointer<TNewTemplate> NewTemplate;
