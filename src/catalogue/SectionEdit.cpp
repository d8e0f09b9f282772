#include "SectionEdit.h"

#include "data/cipher/Notes.h"

#include <QPlainTextEdit>

namespace {
const QString kNote = QStringLiteral("Note");
}

void TSectionEdit::loadRow() {
    Memo1->setPlainText(cipher::LoadNote(dataSet().fieldByName(kNote).asBytes(), NoteKey));
}

void TSectionEdit::beforePost() {
    dataSet().fieldByName(kNote).setAsBytes(cipher::StoreNote(Memo1->toPlainText(), NoteKey));
}
