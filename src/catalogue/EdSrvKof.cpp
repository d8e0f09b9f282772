/*
 * Edits an indexation coefficient. Its in-force switch is an unbound combo box, mirrored into the
 * row's fPassive text field on load and before post.
 */
#include "EdSrvKof.h"

#include "ui_TNewSrvKof.h"

QPointer<TNewSrvKof> NewSrvKof;

namespace {
const QString kPassive = QStringLiteral("fPassive");
}

TNewSrvKof::TNewSrvKof(TDM4& dm, QWidget* parent) : TCatalogueEdit(dm, "TNewSrvKof", parent) {
    auto* body = new QWidget(this);
    Ui::TNewSrvKof form;
    form.setupUi(body);
    cbActive = form.cbActive;
    setBody(body);
    resize(560, 420);
}

// Only "T" selects the passive item; any other stored value shows the coefficient as in force.
void TNewSrvKof::loadRow() {
    cbActive->setCurrentIndex(dataSet().fieldByName(kPassive).asString() == QLatin1String("T") ? 1
                                                                                               : 0);
}

// This always writes "T" or "F", so a row saved here holds one of the two.
void TNewSrvKof::beforePost() {
    dataSet().fieldByName(kPassive).setValue(cbActive->currentIndex() == 1 ? QStringLiteral("T")
                                                                           : QStringLiteral("F"));
}

void TNewSrvKof::afterPost() {
    // The calculation reads the coefficients through its own dataset: it sees the change at once.
    dm.TsSrvKof.close();
    dm.TsSrvKof.open();
}
