#pragma once
// The edit window of an indexation coefficient: its date, name, value or formula, ground, and
// whether it is in force.

#include "TCatalogueEdit.h"

#include <QPointer>

class QComboBox;

class TNewSrvKof : public TCatalogueEdit {
    Q_OBJECT
public:
    TNewSrvKof(TDM4& dm, QWidget* parent);

    // 0 "активно (діє)", 1 "пасивно (не діє)"; not bound, copied to and from "fPassive".
    QComboBox* cbActive;

protected:
    void loadRow() override;
    void beforePost() override;
    void afterPost() override;
};

extern QPointer<TNewSrvKof> NewSrvKof;
