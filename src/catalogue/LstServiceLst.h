#pragma once
// The first-level sections of the current price collection, with the preview of their notes.

#include "NoteList.h"

#include <QPointer>

class TListServiceLst : public TNoteList {
    Q_OBJECT
public:
    TListServiceLst(TDM4& dm, QWidget* parent);

protected:
    ui::ModalForm& editWindow() override;
};

extern QPointer<TListServiceLst> ListServiceLst;
