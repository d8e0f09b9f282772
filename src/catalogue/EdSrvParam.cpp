/*
 * Builds the parameter editor from its generated form, fills the column choice from the vocabulary
 * in four columns and the divisor list, and binds the kind combo to the parameter kinds. The
 * button beside the kind opens the kind list, which writes the chosen kind straight into the row's
 * field. Before the row is saved, the kind's shown name is copied into the row's own name column,
 * cut to that column's size.
 */
#include "EdSrvParam.h"

#include "KindPicker.h"

#include "ui_TNewSrvParam.h"

#include "data/vocabularies/Vocabularies.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/MessageBox.h"

QPointer<TNewSrvParam> NewSrvParam;

TNewSrvParam::TNewSrvParam(TDM4& dm, QWidget* parent) : TCatalogueEdit(dm, "TNewSrvParam", parent) {
    auto* body = new QWidget(this);
    Ui::TNewSrvParam form;
    form.setupUi(body);
    DBLookupComboBox1 = form.DBLookupComboBox1;
    SpeedButton3 = form.SpeedButton3;
    DBRadioGroup1 = form.DBRadioGroup1;
    DBComboBox1 = form.DBComboBox1;
    QStringList captions;
    QList<int> codes;
    for (const vocab::Item& item : vocab::tableColumns()) {
        captions << item.caption;
        codes << item.code;
    }
    DBRadioGroup1->setColumns(4);
    DBRadioGroup1->setItems(captions, codes);
    catalogue::offerDivisors(DBComboBox1);
    DBLookupComboBox1->setListSource(&dm.DbTypeParameter, QStringLiteral("ID_TypeParameter"),
                                     QStringLiteral("Name"));
    connect(SpeedButton3, &QToolButton::clicked, this, &TNewSrvParam::SpeedButton3Click);
    setBody(body);
    resize(720, 560);
}

void TNewSrvParam::SpeedButton3Click() {
    try {
        // Passing false opens the list wherever it already stands, not on the kind the row holds.
        catalogue::pickKind(dm, this, dataSet().fieldByName(QStringLiteral("ID_TypeParameter")),
                            false);
    } catch (const std::exception& e) {
        ui::ShowError(e);
    }
}

void TNewSrvParam::beforePost() {
    catalogue::copyKindName(dataSet().fieldByName(QStringLiteral("Name")),
                            DBLookupComboBox1->currentText());
}
