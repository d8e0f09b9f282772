/*
 * Builds the template editor from its generated form only, adding nothing to the base editor.
 */
#include "EdTemplate.h"

#include "ui_TNewTemplate.h"

QPointer<TNewTemplate> NewTemplate;

TNewTemplate::TNewTemplate(TDM4& dm, QWidget* parent) : TCatalogueEdit(dm, "TNewTemplate", parent) {
    auto* body = new QWidget(this);
    Ui::TNewTemplate().setupUi(body);
    setBody(body);
    resize(560, 260);
}
