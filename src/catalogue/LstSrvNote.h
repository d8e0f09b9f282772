#pragma once
// The notes of the current sub-section with the preview of the current note's text, and the
// command that duplicates a note.

#include "NoteList.h"

#include <QPointer>

class TListSrvNote : public TNoteList {
    Q_OBJECT
public:
    TListSrvNote(TDM4& dm, QWidget* parent);

    // "Дублировать": a copy of the current note in the same sub-section under a new key.
    void nDuplicateClick();

    QAction* nDuplicate;

protected:
    ui::ModalForm& editWindow() override;
    // The delete question names a note by its text.
    QString rowName() const override;
};

extern QPointer<TListSrvNote> ListSrvNote;
