#include "LstServiceLst.h"

#include "EdServiceLst.h"
#include "NotePane.h"

#include "ui_TListServiceLst.h"

#include <QSplitter>

QPointer<TListServiceLst> ListServiceLst;

TListServiceLst::TListServiceLst(TDM4& dm, QWidget* parent)
    : TCatalogueList(dm, "TListServiceLst", parent) {
    setWindowTitle(QStringLiteral("Список розділів збірника цін"));
    auto* body = new QWidget(this);
    Ui::TListServiceLst form;
    form.setupUi(body);
    Panel2 = form.Panel2;
    setBody(body, {{QStringLiteral("Number"), QStringLiteral("Номер"), 60},
                   {QStringLiteral("Name"), QStringLiteral("Найменування"), 420}});
    Panel2->follow(this, QStringLiteral("Note"));
    form.Splitter1->setSizes({520, 400});
    resize(960, 540);
}

ui::ModalForm& TListServiceLst::editWindow() {
    return ui::formInstance(NewServiceLst, dm, this);
}

void TListServiceLst::afterChange(bool saved) {
    Panel2->ShowNote(saved);
}
