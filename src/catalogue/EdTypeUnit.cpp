#include "EdTypeUnit.h"

#include "ui_TNewTypeUnit.h"

#include "platform/ui/DbControls.h"

QPointer<TNewTypeUnit> NewTypeUnit;

TNewTypeUnit::TNewTypeUnit(TDM4& dm, QWidget* parent) : TCatalogueEdit(dm, "TNewTypeUnit", parent) {
    auto* body = new QWidget(this);
    Ui::TNewTypeUnit form;
    form.setupUi(body);
    // The row's own key is what every other row refers to it by: shown, never typed.
    form.DBEditKey->setReadOnly(true);
    form.DBEditKey->setFocusPolicy(Qt::ClickFocus);
    setBody(body);
    resize(420, 120);
}
