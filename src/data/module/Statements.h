#pragma once
// The select, insert, update, delete and refresh statements of a dataset over one table, written
// from the table's declared columns.

#include "data/schema/Schema.h"

#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

namespace module {

struct DataSetDef {
    QString table;
    QString where;            // the select's condition (the master link or a subset), may be empty
    QStringList order;        // the select's order columns
    bool keyInUpdate = false; // the update statement writes the key column as well
    bool canInsert = true;
    bool canDelete = true;
};

// Fills the dataset's statements, its key field and, in the estimates database, its generator.
void defineDataSet(db::DataSet& dataSet, const DataSetDef& def);

// The comma-separated column list of a table, as statements write it.
QString columnList(const schema::Table& table);

} // namespace module
