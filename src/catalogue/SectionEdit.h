#pragma once
// What the section edit windows and the note editor share: a note in a plain memo, loaded from the
// enciphered BLOB when the window is shown and stored back into it by the save.

#include "TCatalogueEdit.h"

class QPlainTextEdit;

class TSectionEdit : public TCatalogueEdit {
    Q_OBJECT
public:
    using TCatalogueEdit::TCatalogueEdit;

    // "Коментарі": the note, not bound to the dataset.
    QPlainTextEdit* Memo1 = nullptr;

protected:
    // The BLOB the memo is kept in.
    QString noteField = QStringLiteral("Note");

    void loadRow() override;
    // The note must be storable as typed: the code page of the stored notes lacks some characters.
    bool checkRow() override;
    void beforePost() override;
};
