/*
 * Builds the first-level section edit window from its designed form and keeps the form's Memo1 for
 * TSectionEdit.
 */
#include "EdServiceLst.h"

#include "ui_TNewServiceLst.h"

QPointer<TNewServiceLst> NewServiceLst;

TNewServiceLst::TNewServiceLst(TDM4& dm, QWidget* parent)
    : TSectionEdit(dm, "TNewServiceLst", parent) {
    auto* body = new QWidget(this);
    Ui::TNewServiceLst form;
    form.setupUi(body);
    Memo1 = form.Memo1;
    setBody(body);
    resize(640, 460);
}
