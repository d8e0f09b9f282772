#include "NoteList.h"

#include "NotePane.h"

#include <QSplitter>

void TNoteList::setNoteBody(QWidget* body, std::vector<ui::GridColumn> columns, const QString& noteField) {
    setBody(body, std::move(columns));
    Panel2 = body->findChild<NotePane*>(QStringLiteral("Panel2"));
    Panel2->follow(this, noteField);
    auto* splitter = body->findChild<QSplitter*>(QStringLiteral("Splitter1"));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
}

void TNoteList::afterChange(bool saved) {
    Panel2->ShowNote(saved);
}
