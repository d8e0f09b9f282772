/*
 * Builds the fixtures' databases with the program's schema code, each in its own temporary folder,
 * and fills every table with rows whose keys are given in the SQL.
 */
#include "TestDatabases.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>

#include <stdexcept>

namespace testing_support {

// QTemporaryDir replaces XXXXXX with a unique suffix; a folder it could not make throws.
TempFolder::TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/norel-test-XXXXXX")) {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
}

// folder_ is declared before path_, so it exists when path_ asks it for the file name.
TestDatabase::TestDatabase(schema::DatabaseKind kind)
    : path_(folder_.file(schema::fileName(kind))) {
    schema::createDatabase(database_, path_, kind);
}

void insertRowsWithOwnKeys(db::Database& database, schema::DatabaseKind kind, int rows) {
    db::Transaction tx(database);
    for (const schema::Table& t : schema::tables(kind))
        for (int key = 1; key <= rows; ++key)
            db::executeImmediate(tx, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(schema::sqlName(t.name), schema::sqlName(t.key))
                                         .arg(key));
    // The row keyed 3, for example, gets ID_Cost 1, ID_Service 3 and Number 3.
    if (kind == schema::DatabaseKind::Estimates)
        db::executeImmediate(tx, QStringLiteral("UPDATE \"CostSrv\" SET \"ID_Cost\" = 1, "
                                                "\"ID_Service\" = \"ID_CostSrv\", "
                                                "\"Number\" = \"ID_CostSrv\""));
    tx.commit();
}

// Any kind other than Catalogue is named "Estimates".
std::string kindName(const ::testing::TestParamInfo<schema::DatabaseKind>& info) {
    return info.param == schema::DatabaseKind::Catalogue ? "Catalogue" : "Estimates";
}

} // namespace testing_support
