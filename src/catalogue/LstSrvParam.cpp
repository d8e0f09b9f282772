/*
 * Lists the sub-section's parameters by number and name in a catalogue grid, with NewSrvParam as
 * the form that creates and changes them.
 */
#include "LstSrvParam.h"

#include "EdSrvParam.h"

#include "ui_TListSrvParam.h"

QPointer<TListSrvParam> ListSrvParam;

TListSrvParam::TListSrvParam(TDM4& dm, QWidget* parent)
    : TCatalogueList(dm, "TListSrvParam", parent) {
    setWindowTitle(QStringLiteral("Список параметрів розділу"));
    auto* body = new QWidget(this);
    Ui::TListSrvParam().setupUi(body);
    setBody(body, {{QStringLiteral("Number"), QStringLiteral("Номер"), 70},
                   {QStringLiteral("Name"), QStringLiteral("Найменування"), 420}});
    resize(640, 420);
}

ui::ModalForm& TListSrvParam::editWindow() {
    return ui::formInstance(NewSrvParam, dm, this);
}
