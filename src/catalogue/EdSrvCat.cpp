/*
 * Builds the category edit window by setting its designed form up on a body handed to
 * TCatalogueEdit.
 */
#include "EdSrvCat.h"

#include "ui_TNewSrvCat.h"

QPointer<TNewSrvCat> NewSrvCat;

TNewSrvCat::TNewSrvCat(TDM4& dm, QWidget* parent) : TCatalogueEdit(dm, "TNewSrvCat", parent) {
    auto* body = new QWidget(this);
    Ui::TNewSrvCat().setupUi(body);
    setBody(body);
    resize(620, 360);
}
