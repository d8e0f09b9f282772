#pragma once
// Test fixture: fresh catalogue and estimates databases, made by the program's own schema code in
// a temporary folder that is removed afterwards.

#include "data/schema/Schema.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// One database of the given kind, created and attached.
class TestDatabase {
public:
    explicit TestDatabase(schema::DatabaseKind kind);
    db::Database& database() { return database_; }
    QString path() const { return path_; }
    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_;
    QString path_;
    db::Database database_;
};

// Puts rows keyed 1 to `rows` into every table of the database, by SQL with their keys, as a
// script loading another firm's or an older database does: the generators stay where they are.
// The estimates' collections all belong to estimate 1, each naming the catalogue collection of its
// own key and numbered by it. Committed.
void insertRowsWithOwnKeys(db::Database& database, schema::DatabaseKind kind, int rows);

// Names parameterised cases "Catalogue" and "Estimates".
std::string kindName(const ::testing::TestParamInfo<schema::DatabaseKind>& info);

} // namespace testing_support
