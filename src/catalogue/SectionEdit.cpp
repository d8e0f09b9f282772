#include "SectionEdit.h"

#include "data/cipher/Notes.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/MessageBox.h"

#include <QPlainTextEdit>

void TSectionEdit::loadRow() {
    Memo1->setPlainText(cipher::LoadNote(dataSet().fieldByName(noteField).asBytes(), NoteKey));
}

QString catalogue::unstorableCharacters(const QString& text) {
    if (sys::fitsCp1251(text))
        return {};
    QStringList lacking;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        if (!sys::fitsCp1251(character) && !lacking.contains(character))
            lacking << character;
    }
    return lacking.join(u' ');
}

bool TSectionEdit::checkRow() {
    const QString lacking = catalogue::unstorableCharacters(Memo1->toPlainText());
    if (lacking.isEmpty())
        return true;
    ui::ErrorBox(QStringLiteral("Коментарі містять символи, яких не можна зберегти: %1. Замініть або "
                                "вилучіть їх.").arg(lacking));
    return false;
}

void TSectionEdit::beforePost() {
    dataSet().fieldByName(noteField).setAsBytes(cipher::StoreNote(Memo1->toPlainText(), NoteKey));
}
