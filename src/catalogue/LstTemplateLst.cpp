/*
 * Builds the window that lists the current estimate template's lines in a grid of two columns,
 * Number and Name. Its add and edit commands open the template-line edit window.
 */
#include "LstTemplateLst.h"

#include "EdTemplateLst.h"

#include "ui_TListTemplateLst.h"

QPointer<TListTemplateLst> ListTemplateLst;

TListTemplateLst::TListTemplateLst(TDM4& dm, QWidget* parent)
    : TCatalogueList(dm, "TListTemplateLst", parent) {
    setWindowTitle(QStringLiteral("Список параметрів для шаблону кошторису"));
    auto* body = new QWidget(this);
    Ui::TListTemplateLst().setupUi(body);
    setBody(body, {{QStringLiteral("Number"), QStringLiteral("Номер"), 60},
                   {QStringLiteral("Name"), QStringLiteral("Найменування"), 560}});
    resize(720, 440);
}

ui::ModalForm& TListTemplateLst::editWindow() {
    return ui::formInstance(NewTemplateLst, dm, this);
}
