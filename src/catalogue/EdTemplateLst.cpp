/*
 * Edits a template line. Choosing a collection in the combo, or loading a row, reopens the shared
 * sections dataset so that the list box follows the current collection. Before saving, an empty
 * name takes the selected section's text and the section kind is copied from the matching section
 * row. A zero number becomes one past the template's highest line number. The sections dataset is
 * closed again when the window closes.
 */
#include "EdTemplateLst.h"

#include "ui_TNewTemplateLst.h"

#include "common/QirFunctions.h"
#include "platform/db/Statement.h"
#include "platform/ui/DbControls.h"

QPointer<TNewTemplateLst> NewTemplateLst;

namespace {
const QString kName = QStringLiteral("Name");
const QString kNumber = QStringLiteral("Number");
const QString kSection = QStringLiteral("ID_ServiceList");
const QString kSectionType = QStringLiteral("ID_ServiceType");
} // namespace

TNewTemplateLst::TNewTemplateLst(TDM4& dm, QWidget* parent)
    : TCatalogueEdit(dm, "TNewTemplateLst", parent) {
    auto* body = new QWidget(this);
    Ui::TNewTemplateLst form;
    form.setupUi(body);
    DBLookupComboBox1 = form.DBLookupComboBox1;
    DBLookupListBox1 = form.DBLookupListBox1;
    setBody(body);
    DBLookupComboBox1->setListSource(&dm.DbService, QStringLiteral("ID_Service"), kName);
    DBLookupListBox1->setListSource(&dm.DbServiceList, kSection, kName);
    // The sections listed are those of the collection just chosen.
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TNewTemplateLst::reopenSections);
    resize(820, 540);
}

void TNewTemplateLst::reopenSections() {
    // Closing and then opening re-reads the sections so they follow the collection now current.
    // loadRow calls this too, so an existing line shows its own collection's sections.
    dm.TbServiceList.close();
    dm.TbServiceList.open();
}

void TNewTemplateLst::loadRow() {
    reopenSections();
}

void TNewTemplateLst::beforePost() {
    db::DataSet& line = dataSet();
    if (common::trimBlanks(line.fieldByName(kName).asString()).isEmpty() &&
        DBLookupListBox1->currentItem())
        line.fieldByName(kName).setValue(DBLookupListBox1->currentItem()->text());
    // The kind of the section comes from the sections of the line's own collection.
    db::DataSet& sections = dm.TbServiceList;
    if (sections.isActive() && sections.locate(kSection, {line.fieldByName(kSection).value()}))
        line.fieldByName(kSectionType).setValue(sections.fieldByName(kSectionType).value());
    // Only a zero number is filled in, and a number already typed is kept. For a template whose
    // highest number is 7, the line gets 8.
    if (line.fieldByName(kNumber).asInt() == 0) {
        db::Statement last(dm.ftrNorel,
                           QStringLiteral("SELECT MAX(\"Number\") FROM \"ListServiceLnk\" "
                                          "WHERE \"ID_ListService\" = :Template"));
        last.setParam(QStringLiteral("Template"),
                      dm.TbListService.fieldByName(QStringLiteral("ID_ListService")).value());
        last.execute();
        if (last.fetch()) line.fieldByName(kNumber).setValue(last.value(0).toInt() + 1);
        last.close();
    }
}

void TNewTemplateLst::formClosing() {
    TCatalogueEdit::formClosing();
    dm.TbServiceList.close();
}
