/*
 * Checks each test database against the declared schema by reading the Firebird system tables. For
 * each kind, it compares the count of user tables, each table's column names, types and lengths,
 * its primary key column, and its count of indexes whose names start with IX_. Other tests fix
 * which names sqlName leaves unquoted, and which generators exist. They also fix that catalogue
 * tables take keys when a row is started, while estimate tables take them at insert.
 */
#include "TestDatabases.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

#include <map>

using schema::ColumnType;
using schema::DatabaseKind;
using testing_support::TestDatabase;

namespace {

// Raw RDB$FIELD_TYPE, RDB$FIELD_LENGTH and RDB$FIELD_SUB_TYPE of one column.
struct DbColumn {
    int type, length, subType;
};

// The columns of a table as the database's own catalogue describes them.
std::map<QString, DbColumn> columnsOf(db::Transaction& tx, const QString& table) {
    // TRIM is needed because the system tables store names padded with blanks, and untrimmed names
    // would not match the declared ones in the map.
    db::Statement s(
        tx, QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, "
                           "f.RDB$FIELD_SUB_TYPE FROM RDB$RELATION_FIELDS rf "
                           "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                           "WHERE rf.RDB$RELATION_NAME = :t"));
    s.setParam(QStringLiteral("t"), table);
    s.execute();
    std::map<QString, DbColumn> out;
    while (s.fetch())
        out[s.value(0).toString()] = {s.value(1).toInt(), s.value(2).toInt(), s.value(3).toInt()};
    return out;
}

// RDB$FIELD_TYPE codes of the column types.
DbColumn expected(const schema::Column& c) {
    // Only Text takes its length from the declaration; every other type has a fixed length. The
    // subtype is compared only for Memo.
    switch (c.type) {
    case ColumnType::Integer:
        return {8, 4, 0};
    case ColumnType::Text:
        return {37, c.length, 0};
    case ColumnType::Float:
        return {27, 8, 0};
    case ColumnType::Date:
        return {12, 4, 0};
    case ColumnType::Timestamp:
        return {35, 8, 0};
    case ColumnType::Memo:
        return {261, 8, 1};
    }
    return {};
}

class Schema : public ::testing::TestWithParam<DatabaseKind> {};

} // namespace

TEST_P(Schema, TheDatabaseHoldsExactlyTheDeclaredTablesColumnsKeysAndIndexes) {
    // GetParam() picks the database kind, so the same checks run on both files.
    TestDatabase base(GetParam());
    db::Transaction tx(base.database());
    const auto& tables = schema::tables(GetParam());
    // The count of non-system relations must equal the number of declared tables, so an extra
    // table fails the test as well as a missing one.
    EXPECT_EQ(db::selectValue(tx, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                 "RDB$SYSTEM_FLAG = 0"))
                  .toInt(),
              static_cast<int>(tables.size()));
    for (const schema::Table& t : tables) {
        SCOPED_TRACE(t.name.toStdString());
        const auto columns = columnsOf(tx, t.name); // mixed-case names are stored as written
        // Equal sizes together with each declared name being found mean the table has no
        // undeclared columns.
        ASSERT_EQ(columns.size(), t.columns.size());
        for (const schema::Column& c : t.columns) {
            const auto it = columns.find(c.name);
            ASSERT_NE(it, columns.end()) << c.name.toStdString();
            const DbColumn want = expected(c);
            EXPECT_EQ(it->second.type, want.type) << c.name.toStdString();
            EXPECT_EQ(it->second.length, want.length) << c.name.toStdString();
            if (c.type == ColumnType::Memo) {
                EXPECT_EQ(it->second.subType, 1) << c.name.toStdString();
            }
        }
        // This reads the column behind the PRIMARY KEY constraint's index, and the result must
        // match the declared key.
        const QString key =
            db::selectValue(
                tx,
                QStringLiteral(
                    "SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS rc "
                    "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                    "WHERE rc.RDB$RELATION_NAME = :t AND rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
                {{QStringLiteral("t"), t.name}})
                .toString();
        EXPECT_EQ(key, t.key);
        // Only indexes named with the IX_ prefix are counted, so the index behind the primary key
        // is left out of the comparison.
        EXPECT_EQ(db::selectValue(tx,
                                  QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE "
                                                 "RDB$RELATION_NAME = :t AND RDB$INDEX_NAME "
                                                 "STARTING WITH 'IX_'"),
                                  {{QStringLiteral("t"), t.name}})
                      .toInt(),
                  static_cast<int>(t.indexes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, Schema,
                         ::testing::Values(DatabaseKind::Catalogue, DatabaseKind::Estimates),
                         testing_support::kindName);

TEST(Schema, NamesAsTheStatementsWriteThem) {
    EXPECT_EQ(schema::sqlName(QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_EQ(schema::sqlName(QStringLiteral("PDV")), QStringLiteral("PDV"));
    EXPECT_EQ(schema::sqlName(QStringLiteral("Cost_Number")), QStringLiteral("\"Cost_Number\""));
    EXPECT_EQ(schema::sqlName(QStringLiteral("fPDV")), QStringLiteral("\"fPDV\""));
    // Only the three bare upper-case columns are unquoted in either database.
    QStringList bare;
    // Both databases are scanned in declaration order, which is the order the expected list
    // follows.
    for (const auto* list : {&schema::catalogueTables(), &schema::estimatesTables()})
        for (const schema::Table& t : *list)
            for (const schema::Column& c : t.columns)
                if (!schema::sqlName(c.name).startsWith(u'"')) bare.append(t.name + u'.' + c.name);
    EXPECT_EQ(bare, QStringList({"ServiceTbl.A", "ServiceTbl.B", "Cost.PDV", "CostValue.A",
                                 "CostValue.B"}));
}

TEST(Schema, EveryTableHasItsGeneratorAndEstimateInsertsTakeKeysFromThem) {
    TestDatabase estimates(DatabaseKind::Estimates);
    db::Transaction tx(estimates.database());
    QStringList generators;
    db::Statement s(tx, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                                       "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"));
    s.execute();
    while (s.fetch())
        generators.append(s.value(0).toString());
    // The list holds exactly the eight generators, sorted by name, and no others.
    EXPECT_EQ(generators, QStringList({"ID_GEN_COST", "ID_GEN_COSTFIELD", "ID_GEN_COSTLNK",
                                       "ID_GEN_COSTPARAM", "ID_GEN_COSTSRV", "ID_GEN_COSTVALUE",
                                       "ID_GEN_LISTSERVICE", "ID_GEN_LISTSERVICELNK"}));
    for (const schema::Table& t : schema::estimatesTables())
        EXPECT_TRUE(generators.contains(t.generator)) << t.name.toStdString();
    for (const schema::Table& t : schema::estimatesTables())
        EXPECT_FALSE(t.keyTakenOnNewRow) << t.name.toStdString();
    TestDatabase catalogue(DatabaseKind::Catalogue);
    db::Transaction ctx(catalogue.database());
    // Every catalogue table takes its key when a row is started, yet it must still have exactly
    // one generator of its own.
    for (const schema::Table& t : schema::catalogueTables()) {
        EXPECT_TRUE(t.keyTakenOnNewRow) << t.name.toStdString();
        EXPECT_EQ(db::selectValue(ctx,
                                  QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE "
                                                 "RDB$GENERATOR_NAME = :Name"),
                                  {{QStringLiteral("Name"), t.generator}})
                      .toInt(),
                  1)
            << t.name.toStdString();
    }

    // A free-fields row posted without a key gets one; a given key is kept.
    db::executeSql(tx, QStringLiteral("INSERT INTO \"CostField\" (\"ID_Cost\") VALUES (5)"));
    // The row inserted without a key must get 1 in this fresh database, while the row given key
    // 100 must keep 100.
    db::executeSql(
        tx, QStringLiteral(
                "INSERT INTO \"CostField\" (\"ID_CostField\", \"ID_Cost\") VALUES (100, 6)"));
    EXPECT_EQ(
        db::selectValue(
            tx, QStringLiteral("SELECT \"ID_CostField\" FROM \"CostField\" WHERE \"ID_Cost\" = 5"))
            .toInt(),
        1);
    EXPECT_EQ(
        db::selectValue(
            tx, QStringLiteral("SELECT \"ID_CostField\" FROM \"CostField\" WHERE \"ID_Cost\" = 6"))
            .toInt(),
        100);
}
