#include "Statements.h"

#include "platform/db/DataSet.h"
#include "platform/db/Error.h"

namespace module {

QString columnList(const schema::Table& table) {
    QStringList names;
    for (const schema::Column& c : table.columns)
        names.append(schema::sqlName(c.name));
    return names.join(QStringLiteral(", "));
}

void defineDataSet(db::DataSet& ds, const DataSetDef& def) {
    const schema::Table* t = schema::findTable(def.table);
    if (!t) throw db::Error(QStringLiteral("Немає таблиці \"%1\"").arg(def.table));
    const QString table = schema::sqlName(t->name);
    const QString key = schema::sqlName(t->key);
    const QString columns = columnList(*t);

    QString select = QStringLiteral("SELECT %1 FROM %2").arg(columns, table);
    if (!def.where.isEmpty()) select += QStringLiteral(" WHERE ") + def.where;
    if (!def.order.isEmpty()) {
        QStringList order;
        for (const QString& c : def.order)
            order.append(schema::sqlName(c));
        select += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    ds.selectSQL = select;
    ds.rowOrder = def.order;

    QStringList params, sets, updatable;
    for (const schema::Column& c : t->columns) {
        params.append(QLatin1Char(':') + c.name);
        if (c.name != t->key || def.keyInUpdate) {
            sets.append(schema::sqlName(c.name) + QStringLiteral(" = :") + c.name);
            updatable.append(schema::sqlName(c.name));
        }
    }
    // The insert gives the new row's key back, so that posting it needs no select before or
    // after it: a NULL key is taken from the generator by the insert itself, and every other
    // column stores what the dataset holds (no table has triggers, defaults or computed columns).
    QStringList values = params;
    if (!t->generator.isEmpty() && !t->keyTakenOnNewRow)
        for (QString& v : values)
            if (v == QLatin1Char(':') + t->key)
                v = QStringLiteral("COALESCE(%1, GEN_ID(%2, 1))").arg(v, t->generator);
    ds.insertSQL = def.canInsert ? QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                       .arg(table, columns, values.join(QStringLiteral(", ")), key)
                                 : QString();
    ds.insertReturnsKey = def.canInsert;
    ds.updateSQL = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%4")
                       .arg(table, sets.join(QStringLiteral(", ")), key, t->key);
    ds.setUpdateTarget(table, key, updatable);
    ds.deleteSQL = def.canDelete
                       ? QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%3").arg(table, key, t->key)
                       : QString();
    ds.deleteAllSQL = def.canDelete && !def.where.isEmpty()
                          ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, def.where)
                          : QString();
    // No table has update triggers, defaults or computed columns: an update stores the row as
    // the dataset holds it.
    ds.refreshAfterUpdate = false;
    QString refresh =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :OLD_%4").arg(columns, table, key, t->key);
    if (!def.where.isEmpty()) refresh += QStringLiteral(" AND (") + def.where + QLatin1Char(')');
    ds.refreshSQL = refresh;
    ds.keyField = t->key;
    ds.generator = t->keyTakenOnNewRow ? QString() : t->generator;
}

} // namespace module
