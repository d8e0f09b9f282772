#pragma once
// The first-level sections of the current price collection, with the preview of their notes.

#include "TCatalogueList.h"

#include <QPointer>

class NotePane;

class TListServiceLst : public TCatalogueList {
    Q_OBJECT
public:
    TListServiceLst(TDM4& dm, QWidget* parent);

    NotePane* Panel2;

protected:
    ui::ModalForm& editWindow() override;
    void afterChange(bool saved) override;
};

extern QPointer<TListServiceLst> ListServiceLst;
