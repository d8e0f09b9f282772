/*
 * Builds the collection edit window by setting its designed form up on a body handed to
 * TCatalogueEdit.
 */
#include "EdService.h"

#include "ui_TNewService.h"

QPointer<TNewService> NewService;

TNewService::TNewService(TDM4& dm, QWidget* parent) : TCatalogueEdit(dm, "TNewService", parent) {
    auto* body = new QWidget(this);
    Ui::TNewService().setupUi(body);
    setBody(body);
    resize(520, 260);
}
