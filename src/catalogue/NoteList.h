#pragma once
// A catalogue list with the preview of its rows' notes beside the grid.

#include "TCatalogueList.h"

class NotePane;

class TNoteList : public TCatalogueList {
    Q_OBJECT
public:
    using TCatalogueList::TCatalogueList;

    NotePane* Panel2 = nullptr;

protected:
    // The form holds the grid and the pane "Panel2" in the splitter "Splitter1"; the pane shows
    // the note field of the current row.
    void setNoteBody(QWidget* body, std::vector<ui::GridColumn> columns, const QString& noteField);
    // A changed row's note is shown again when it was saved.
    void afterChange(bool saved) override;
};
