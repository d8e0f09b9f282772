#include "NoteList.h"

#include "NotePane.h"

#include <QAction>
#include <QSplitter>

void TNoteList::setNoteBody(QWidget* body, std::vector<ui::GridColumn> columns,
                            const QString& noteField) {
    setBody(body, std::move(columns));
    Panel2 = body->findChild<NotePane*>(QStringLiteral("Panel2"));
    Panel2->follow(this, noteField);
    // The delete question holds the activation while the row goes, so the pane, which follows the
    // rows only in the active list, is shown the row the delete made current. Runs after the
    // command's own slot, connected when the list was built.
    connect(nDelete, &QAction::triggered, this, [this] { Panel2->ShowNote(true); });
    auto* splitter = body->findChild<QSplitter*>(QStringLiteral("Splitter1"));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
}

void TNoteList::afterChange(bool saved) {
    Panel2->ShowNote(saved);
}
