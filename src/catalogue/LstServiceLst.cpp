/*
 * Lists a collection's first-level sections by number and name, with the preview of each section's
 * note, and edits a row through the section editor. It only supplies the columns, the note field
 * and that editor to the note-list base.
 */
#include "LstServiceLst.h"

#include "EdServiceLst.h"

#include "ui_TListServiceLst.h"

QPointer<TListServiceLst> ListServiceLst;

TListServiceLst::TListServiceLst(TDM4& dm, QWidget* parent)
    : TNoteList(dm, "TListServiceLst", parent) {
    setWindowTitle(QStringLiteral("Список розділів збірника цін"));
    auto* body = new QWidget(this);
    Ui::TListServiceLst().setupUi(body);
    setNoteBody(body,
                {{QStringLiteral("Number"), QStringLiteral("Номер"), 60},
                 {QStringLiteral("Name"), QStringLiteral("Найменування"), 420}},
                QStringLiteral("Note"));
    resize(960, 540);
}

ui::ModalForm& TListServiceLst::editWindow() {
    return ui::formInstance(NewServiceLst, dm, this);
}
