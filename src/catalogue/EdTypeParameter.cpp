/*
 * Builds the parameter-kind editor. The radio group offers the value kinds from the vocabulary in
 * four columns and stores the chosen one's code, the combo picks a unit from the units dataset,
 * and the key edit only shows the row's key.
 */
#include "EdTypeParameter.h"

#include "ui_TNewTypeParameter.h"

#include "data/vocabularies/Vocabularies.h"
#include "platform/ui/DbControls.h"

QPointer<TNewTypeParameter> NewTypeParameter;

TNewTypeParameter::TNewTypeParameter(TDM4& dm, QWidget* parent)
    : TCatalogueEdit(dm, "TNewTypeParameter", parent) {
    auto* body = new QWidget(this);
    Ui::TNewTypeParameter form;
    form.setupUi(body);
    DBRadioGroup1 = form.DBRadioGroup1;
    DBLookupComboBox1 = form.DBLookupComboBox1;
    QStringList captions;
    QList<int> codes;
    // Captions and codes are built in one pass, so the n-th caption stores the n-th code.
    for (const vocab::Item& item : vocab::valueKinds()) {
        captions << item.caption;
        codes << item.code;
    }
    DBRadioGroup1->setColumns(4);
    DBRadioGroup1->setItems(captions, codes);
    DBLookupComboBox1->setListSource(&dm.DbTypeUnit, QStringLiteral("ID_TypeUnit"),
                                     QStringLiteral("Name"));
    // The row's own key is what every other row refers to it by: shown, never typed.
    form.DBEditKey->setReadOnly(true);
    form.DBEditKey->setFocusPolicy(Qt::ClickFocus);
    setBody(body);
    resize(720, 320);
}
