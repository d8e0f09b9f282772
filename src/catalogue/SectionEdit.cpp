/*
 * Moves a section's note between its enciphered BLOB and the plain memo. loadRow deciphers the
 * note into the memo, and checkRow refuses text that holds characters the stored code page lacks.
 * beforePost enciphers the memo back into the field.
 */
#include "SectionEdit.h"

#include "data/cipher/Notes.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/MessageBox.h"

#include <QPlainTextEdit>

void TSectionEdit::loadRow() {
    Memo1->setPlainText(cipher::LoadNote(dataSet().fieldByName(noteField).asBytes(), NoteKey));
}

bool TSectionEdit::checkRow() {
    // The message lists the characters that cannot be stored, so the user knows what to replace.
    const QString lacking = sys::unstorableCharacters(Memo1->toPlainText());
    if (lacking.isEmpty()) return true;
    ui::ErrorBox(
        QStringLiteral("Коментарі містять символи, яких не можна зберегти: %1. Замініть або "
                       "вилучіть їх.")
            .arg(lacking));
    return false;
}

void TSectionEdit::beforePost() {
    dataSet().fieldByName(noteField).setAsBytes(cipher::StoreNote(Memo1->toPlainText(), NoteKey));
}
