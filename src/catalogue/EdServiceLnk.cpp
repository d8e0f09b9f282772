/*
 * Edits a sub-section of a price collection and checks its codes before the row is stored. The
 * constructor fills the kind group from the section-type vocabulary and keeps the own key
 * read-only. checkRow runs the base checks first. It then asks the service transaction whether the
 * collection and parent rows exist, and walks the stored parent chain with isWithin so that a
 * parent can be neither the row itself nor one of its own sub-sections.
 */
#include "EdServiceLnk.h"

#include "ui_TNewServiceLnk.h"

#include "data/vocabularies/Vocabularies.h"
#include "platform/db/Statement.h"
#include "platform/ui/MessageBox.h"

QPointer<TNewServiceLnk> NewServiceLnk;

TNewServiceLnk::TNewServiceLnk(TDM4& dm, QWidget* parent)
    : TSectionEdit(dm, "TNewServiceLnk", parent) {
    auto* body = new QWidget(this);
    Ui::TNewServiceLnk form;
    form.setupUi(body);
    Memo1 = form.Memo1;
    DBRadioGroup1 = form.DBRadioGroup1;
    DBEdit6 = form.DBEdit6;
    DBEdit7 = form.DBEdit7;
    DBEdit8 = form.DBEdit8;
    // Only captions go to the group, in the vocabulary's order; no codes are paired with them
    // here.
    QStringList kinds;
    for (const vocab::Item& item : vocab::sectionTypes())
        kinds << item.caption;
    DBRadioGroup1->setItems(kinds);
    // The row's own key is what every other row refers to it by: shown, never typed.
    DBEdit7->setReadOnly(true);
    DBEdit7->setFocusPolicy(Qt::ClickFocus);
    setBody(body);
    resize(760, 560);
}

namespace {

// Says whether the table holds a row whose key column equals the value; the table and column names
// are spliced into the SQL, the value is bound as :Code.
bool rowExists(db::Transaction& transaction, const QString& table, const QString& key,
               const QVariant& value) {
    db::Statement s(transaction,
                    QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = :Code").arg(table, key));
    s.setParam(QStringLiteral("Code"), value);
    s.execute();
    const bool found = s.fetch();
    s.close();
    return found;
}

// True when `row` is `section` or lies below it, going up through the stored parents.
bool isWithin(db::Transaction& transaction, QVariant row, const QVariant& section) {
    QList<QVariant> passed; // a loop already stored must not hold the walk
    while (!row.isNull() && !passed.contains(row)) {
        // Example: own key 5 and parent 7, with 7 stored under 5: the walk reads 7, then its
        // parent 5, and returns true. A chain 9 → NULL returns false.
        if (row == section) return true;
        passed << row;
        // One query per step reads the current row's parent; a row that has none, or is not found,
        // gives NULL and ends the walk.
        db::Statement s(transaction, QStringLiteral("SELECT \"ID_ServiceLnk\" FROM \"ServiceList\" "
                                                    "WHERE \"ID_ServiceList\" = :Code"));
        s.setParam(QStringLiteral("Code"), row);
        s.execute();
        row = s.fetch() ? s.value(0) : QVariant();
        s.close();
    }
    return false;
}

} // namespace

// Each failure below shows its own message and rejects the row. A NULL collection code fails the
// same way as an unknown one, while a NULL parent makes a first-level section and needs no further
// checks.
bool TNewServiceLnk::checkRow() {
    if (!TSectionEdit::checkRow()) return false;
    db::DataSet& ds = dataSet();
    const db::Field& service = ds.fieldByName(QStringLiteral("ID_Service"));
    const db::Field& parent = ds.fieldByName(QStringLiteral("ID_ServiceLnk"));
    try {
        if (service.isNull() || !rowExists(dm.ftrService, QStringLiteral("Service"),
                                           QStringLiteral("ID_Service"), service.value())) {
            ui::ErrorBox(
                QStringLiteral("Збірника цін з кодом \"%1\" немає. Вкажіть у полі \"Код збірника\" "
                               "код наявного збірника.")
                    .arg(service.asString()));
            return false;
        }
        if (parent.isNull()) return true; // a section of the first level
        // This test runs before the existence check, so a row that names itself as parent gets
        // this message rather than the one about a missing section.
        if (parent.value() == ds.fieldByName(QStringLiteral("ID_ServiceList")).value()) {
            ui::ErrorBox(QStringLiteral("Розділ не може бути пунктом самого себе. Вкажіть у полі "
                                        "\"Код пункту\" код іншого розділу."));
            return false;
        }
        if (!rowExists(dm.ftrService, QStringLiteral("ServiceList"),
                       QStringLiteral("ID_ServiceList"), parent.value())) {
            ui::ErrorBox(
                QStringLiteral("Розділу з кодом \"%1\" немає. Вкажіть у полі \"Код пункту\" "
                               "код наявного розділу.")
                    .arg(parent.asString()));
            return false;
        }
        // A parent below the row itself would cut both off from every list.
        if (isWithin(dm.ftrService, parent.value(),
                     ds.fieldByName(QStringLiteral("ID_ServiceList")).value())) {
            ui::ErrorBox(
                QStringLiteral("Розділ не може бути пунктом власного підрозділу. Вкажіть у полі "
                               "\"Код пункту\" код іншого розділу."));
            return false;
        }
    } catch (const std::exception& e) {
        ui::ShowError(e);
        return false;
    }
    return true;
}
