/*
 * Shows the notes of a sub-section as a TNoteList with six columns, and uses the Name field as the
 * note text. Adds a duplicate command to the popup menu, just ahead of the select item, and names
 * a row in the delete question by its decoded text. Duplicating reads the current row's stored
 * values, appends a row, writes the values into it and posts it.
 */
#include "LstSrvNote.h"

#include "EdSrvNote.h"

#include "ui_TListSrvNote.h"

#include "data/cipher/Notes.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QMenu>

QPointer<TListSrvNote> ListSrvNote;

TListSrvNote::TListSrvNote(TDM4& dm, QWidget* parent) : TNoteList(dm, "TListSrvNote", parent) {
    setWindowTitle(QStringLiteral("Список приміток розділу"));
    auto* body = new QWidget(this);
    Ui::TListSrvNote().setupUi(body);
    setNoteBody(body,
                {{QStringLiteral("Number"), QStringLiteral("Номер"), 60},
                 {QStringLiteral("NameParameter"), QStringLiteral("Параметр"), 260},
                 {QStringLiteral("ValueFrom"), QStringLiteral("Значення (від)"), 110},
                 {QStringLiteral("ValueTo"), QStringLiteral("Значення (до)"), 110},
                 {QStringLiteral("Kof"), QStringLiteral("Коефіцієнт"), 90},
                 {QStringLiteral("Formula"), QStringLiteral("Формула"), 160}},
                QStringLiteral("Name"));
    nDuplicate = new QAction(QIcon::fromTheme(QStringLiteral("edit-copy")),
                             QStringLiteral("Дублировать"), this);
    nDuplicate->setObjectName(QStringLiteral("nDuplicate"));
    connect(nDuplicate, &QAction::triggered, this, &TListSrvNote::nDuplicateClick);
    PopupMenu1->insertAction(nSelect, nDuplicate);
    resize(980, 620);
}

ui::ModalForm& TListSrvNote::editWindow() {
    return ui::formInstance(NewSrvNote, dm, this);
}

QString TListSrvNote::rowName() const {
    // The Name field holds the note as bytes, and cipher::LoadNote turns them into text with
    // NoteKey before the text is shown.
    return cipher::LoadNote(dataSet().fieldByName(QStringLiteral("Name")).asBytes(), NoteKey);
}

void TListSrvNote::nDuplicateClick() {
    if (!hasRows()) return;
    db::DataSet& ds = dataSet();
    // Every stored value but the key and the sub-section, which the new row gets afresh.
    std::vector<std::pair<int, QVariant>> values;
    // The values are collected before append, because append moves the cursor to the new, empty
    // row. Calculated fields are derived rather than stored, so they are left out.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const db::Field& f = ds.field(i);
        if (f.isCalculated() || f.fieldName() == QLatin1String("ID_ServiceNote") ||
            f.fieldName() == QLatin1String("ID_ServiceList"))
            continue;
        values.emplace_back(i, f.value());
    }
    try {
        ds.append();
        for (const auto& [index, value] : values)
            ds.field(index).setValue(value);
        ds.post();
    } catch (const std::exception& e) {
        // Whichever step threw, a row still in Insert is cancelled, so no half-filled copy stays
        // open in the grid.
        if (ds.state() == db::DataSetState::Insert) ds.cancel();
        ui::ShowError(e);
    }
}
