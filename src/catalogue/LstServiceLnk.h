#pragma once
// The sub-sections of a section, with the preview of their notes, the doors to a sub-section's
// categories, parameters, table of values and notes, and the catalogue's save.

#include "NoteList.h"

#include <QPointer>

class TListServiceLnk : public TNoteList {
    Q_OBJECT
public:
    TListServiceLnk(TDM4& dm, QWidget* parent);

    // "Зберегти": re-reads the catalogue's datasets and commits the catalogue.
    void ToolButton10Click();

    QToolButton *ToolButton8, *ToolButton6, *ToolButton5, *ToolButton9, *ToolButton10;

protected:
    ui::ModalForm& editWindow() override;

private:
    // A list of the current sub-section's rows, when there is a current sub-section.
    void showSubList(ui::ModalForm& list);
};

extern QPointer<TListServiceLnk> ListServiceLnk;
