/*
 * Lists the indexation coefficients in a catalogue grid with date, name, formula and coefficient
 * columns, and opens NewSrvKof through editWindow to create or change one.
 */
#include "LstSrvKof.h"

#include "EdSrvKof.h"

#include "ui_TListSrvKof.h"

#include <QPalette>

QPointer<TListSrvKof> ListSrvKof;

TListSrvKof::TListSrvKof(TDM4& dm, QWidget* parent) : TCatalogueList(dm, "TListSrvKof", parent) {
    setWindowTitle(QStringLiteral("Список коефіцієнтів індексації"));
    auto* body = new QWidget(this);
    Ui::TListSrvKof().setupUi(body);
    setBody(body, {{QStringLiteral("Date"), QStringLiteral("Дата"), 90},
                   {QStringLiteral("Name"), QStringLiteral("Найменування"), 330},
                   {QStringLiteral("Formula"), QStringLiteral("Формула"), 160},
                   {QStringLiteral("Kof"), QStringLiteral("Коефіцієнт"), 90}});
    // Runs for each drawn row. The fPassive field is looked up by name on every call, so a data
    // set without that field draws all rows normally. Only the text value T switches the row's
    // text to the palette's disabled colour.
    DBGrid1->setCellStyler([this](int row, int, QStyle::State, ui::CellColors& colors) {
        const db::DataSet& ds = dataSet();
        const db::Field* passive = ds.findField(QStringLiteral("fPassive"));
        if (passive && ds.valueAt(row, passive->index()).toString() == QLatin1String("T"))
            colors.text = palette().color(QPalette::Disabled, QPalette::Text);
    });
    resize(760, 420);
}

ui::ModalForm& TListSrvKof::editWindow() {
    return ui::formInstance(NewSrvKof, dm, this);
}
