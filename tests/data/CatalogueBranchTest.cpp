/*
 * Exercises the catalogue branch operations against two seeded databases: countBranch tallies what
 * lies under a collection or section, deleteBranch removes it, and branchRootOf finds the root
 * from a dataset's current row. The fixture writes the catalogue rows through dm.ftrService and
 * the estimate lines through dm.ftrNorel with plain SQL, then reopens the datasets so they show
 * those rows. rowCounts and orphans read the tables back after a delete, so each test compares
 * whole states rather than single rows. The deletion cases run under a savepoint that is rolled
 * back, so every case starts from the same seed.
 */
#include "DataModuleFixture.h"

#include "data/module/CatalogueBranch.h"
#include "platform/db/Error.h"

#include <gtest/gtest.h>

namespace {

using module::BranchCount;
using module::BranchRoot;
using Kind = BranchRoot::Kind;

// Counts the rows of one table in the given transaction; the where text is pasted into the SQL as
// it stands, and the default 1 = 1 counts every row.
int count(db::Transaction& tx, const QString& table,
          const QString& where = QStringLiteral("1 = 1")) {
    return db::selectValue(tx,
                           QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where))
        .toInt();
}

// The seven catalogue tables that rowCounts compares; CostLnk lives in the estimates database and
// is counted there separately.
const QStringList kTables{"Service",      "ServiceKof", "ServiceList", "ServiceCat",
                          "ServiceParam", "ServiceTbl", "ServiceNote"};

// Collection 1: section 10 with the sub-section 11, which has a sub-section 12 of its own;
// section 20; three coefficients. Collection 2 (which must never be touched): section 30 with the
// sub-section 31, one coefficient. Every section but 12 has a row of each detail table, 11 two
// table rows. Estimate lines: two on 11 (estimate 1), one on 20 (estimate 2), one naming
// collection 1 without a section (estimate 3), one on 30 (estimate 4), and an odd one of
// collection 2 that names section 12 (estimate 2).
class CatalogueBranch : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        start(dm);
        QStringList sql{
            "INSERT INTO \"Service\" (\"ID_Service\", \"Name\") VALUES (1, 'Збірник')",
            "INSERT INTO \"Service\" (\"ID_Service\", \"Name\") VALUES (2, 'Інший')",
        };
        // Coefficients 1 to 3 belong to collection 1 and 4 to collection 2, which gives the three
        // and the one the layout above calls for.
        for (const auto& [id, srv] : {std::pair{1, 1}, {2, 1}, {3, 1}, {4, 2}})
            sql << QStringLiteral("INSERT INTO \"ServiceKof\" (\"ID_ServiceKof\", \"ID_Service\", "
                                  "\"Name\") VALUES (%1, %2, 'К')")
                       .arg(id)
                       .arg(srv);
        struct S {
            int id, srv;
            QString parent;
        };
        // parent is SQL text, so "NULL" goes into the statement as a null parent for top-level
        // sections; each section's Number repeats its key.
        for (const S& s : {S{10, 1, "NULL"}, S{11, 1, "10"}, S{12, 1, "11"}, S{20, 1, "NULL"},
                           S{30, 2, "NULL"}, S{31, 2, "30"}})
            sql << QStringLiteral(
                       "INSERT INTO \"ServiceList\" (\"ID_ServiceList\", \"ID_Service\", "
                       "\"ID_ServiceLnk\", \"Number\", \"Name\") VALUES (%1, %2, %3, %1, "
                       "'Розділ %1')")
                       .arg(s.id)
                       .arg(s.srv)
                       .arg(s.parent);
        // One running key across all four detail tables keeps their keys distinct: five sections
        // times four tables use keys 1 to 20, and section 12 is left without details.
        int key = 0;
        for (int section : {10, 11, 20, 30, 31})
            for (const char* t : {"ServiceCat", "ServiceParam", "ServiceTbl", "ServiceNote"})
                sql << QStringLiteral(
                           "INSERT INTO \"%1\" (\"ID_%1\", \"ID_ServiceList\", \"Number\") "
                           "VALUES (%2, %3, 1)")
                           .arg(QLatin1String(t))
                           .arg(++key)
                           .arg(section);
        // Key 100 lies above that range; this second table row of section 11 is why the table-row
        // counts exceed the category, parameter and note counts by one.
        sql << QStringLiteral("INSERT INTO \"ServiceTbl\" (\"ID_ServiceTbl\", \"ID_ServiceList\", "
                              "\"Number\") VALUES (100, 11, 2)");
        for (const QString& s : sql)
            db::executeImmediate(dm.ftrService, s);
        struct Line {
            int estimate, srv;
            QString section;
        };
        int line = 0;
        for (const Line& l : {Line{1, 1, "11"}, Line{1, 1, "11"}, Line{2, 1, "20"},
                              Line{3, 1, "NULL"}, Line{4, 2, "30"}, Line{2, 2, "12"}})
            db::executeImmediate(
                dm.ftrNorel, QStringLiteral("INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", "
                                            "\"ID_Service\", \"ID_ServiceList\", \"Number\") "
                                            "VALUES (%1, %2, %3, %4, %1)")
                                 .arg(++line)
                                 .arg(l.estimate)
                                 .arg(l.srv)
                                 .arg(l.section));
        // The datasets were already open before the direct inserts; closing and reopening them
        // makes them read the seeded rows.
        for (db::DataSet* ds : {&dm.TbService, &dm.TbSrvKof, &dm.TbServiceLst, &dm.TsServiceLst}) {
            ds->close();
            ds->open();
        }
    }

    // std::map orders its keys, so EXPECT_EQ on two results holds exactly when every table has the
    // same count.
    std::map<QString, int> rowCounts() {
        std::map<QString, int> counts;
        for (const QString& t : kTables)
            counts[t] = count(dm.ftrService, t);
        counts[QStringLiteral("CostLnk")] = count(dm.ftrNorel, QStringLiteral("CostLnk"));
        return counts;
    }

    // Every catalogue row whose parent is not there, as "table: count".
    QStringList orphans() {
        const QString noCollection = QStringLiteral(
            "NOT EXISTS (SELECT 1 FROM \"Service\" s WHERE s.\"ID_Service\" = t.\"ID_Service\")");
        const QString noSection = QStringLiteral(
            "NOT EXISTS (SELECT 1 FROM \"ServiceList\" p WHERE p.\"ID_ServiceList\" = t.%1)");
        // A section's parent section is checked only where ID_ServiceLnk is set, since top-level
        // sections have none; every other check asks whether the collection or section the row
        // points at exists.
        const std::pair<QString, QString> checks[] = {
            {QStringLiteral("ServiceKof"), noCollection},
            {QStringLiteral("ServiceList"), noCollection},
            {QStringLiteral("ServiceList"), QStringLiteral("t.\"ID_ServiceLnk\" IS NOT NULL AND ") +
                                                noSection.arg(QStringLiteral("\"ID_ServiceLnk\""))},
            {QStringLiteral("ServiceCat"), noSection.arg(QStringLiteral("\"ID_ServiceList\""))},
            {QStringLiteral("ServiceParam"), noSection.arg(QStringLiteral("\"ID_ServiceList\""))},
            {QStringLiteral("ServiceTbl"), noSection.arg(QStringLiteral("\"ID_ServiceList\""))},
            {QStringLiteral("ServiceNote"), noSection.arg(QStringLiteral("\"ID_ServiceList\""))},
        };
        QStringList found;
        // Tables with no orphan are left out, so a database with no orphans yields an empty list.
        for (const auto& [table, where] : checks)
            if (const int n =
                    db::selectValue(
                        dm.ftrService,
                        QStringLiteral("SELECT COUNT(*) FROM \"%1\" t WHERE %2").arg(table, where))
                        .toInt())
                found << QStringLiteral("%1: %2").arg(table).arg(n);
        return found;
    }

    TDM4 dm;
};

} // namespace

namespace module {
// gtest calls this to print a BranchCount when a comparison fails; the fields appear in the same
// order as the braced values in the cases below, so {2, 2, 3, ...} reads as 2 sections, 2
// sub-sections and 3 coefficients.
void PrintTo(const BranchCount& c, std::ostream* os) {
    *os << "{" << c.sections << ", " << c.subSections << ", " << c.coefficients << ", "
        << c.parameters << ", " << c.categories << ", " << c.notes << ", " << c.tableRows << ", "
        << c.estimateLines << ", " << c.estimates << "}";
}
} // namespace module

namespace {

TEST_F(CatalogueBranch, CountsWhatGoesWithTheRootAndTheEstimateLinesUsingIt) {
    struct Case {
        BranchRoot root;
        BranchCount expected;
        bool dependants;
    };
    const Case cases[] = {
        // Lines 1-4 of the collection, and line 6 for its section 12; line 5 is another's.
        // Estimates count once, however many of their lines use the branch.
        {{Kind::Collection, 1}, {2, 2, 3, 3, 3, 3, 4, 5, 3}, true},
        {{Kind::Section, 10}, {0, 2, 0, 2, 2, 2, 3, 3, 2}, true},
        {{Kind::Section, 11}, {0, 1, 0, 1, 1, 1, 2, 3, 2}, true},
        {{Kind::Section, 12}, {0, 0, 0, 0, 0, 0, 0, 1, 1}, false},
        {{Kind::Section, 20}, {0, 0, 0, 1, 1, 1, 1, 1, 1}, true},
        {{Kind::Collection, 3}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.key);
        const BranchCount got = module::countBranch(dm, c.root);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(got.hasDependants(), c.dependants);
    }
}

// The whole branch goes, nothing of the other collection or of the estimates does, and the open
// datasets show what is left.
TEST_F(CatalogueBranch, DeletingLeavesNoRowWithoutItsParent) {
    struct Case {
        BranchRoot root;
        std::map<QString, int> gone;
    };
    // gone says how many rows each table loses; tables it does not name, CostLnk among them, must
    // keep their counts, so estimate lines on deleted sections stay.
    const Case cases[] = {
        {{Kind::Collection, 1},
         {{"Service", 1},
          {"ServiceKof", 3},
          {"ServiceList", 4},
          {"ServiceCat", 3},
          {"ServiceParam", 3},
          {"ServiceTbl", 4},
          {"ServiceNote", 3}}},
        {{Kind::Section, 10},
         {{"ServiceList", 3},
          {"ServiceCat", 2},
          {"ServiceParam", 2},
          {"ServiceTbl", 3},
          {"ServiceNote", 2}}},
        {{Kind::Section, 11},
         {{"ServiceList", 2},
          {"ServiceCat", 1},
          {"ServiceParam", 1},
          {"ServiceTbl", 2},
          {"ServiceNote", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.key);
        // Each case deletes inside this savepoint and rolls it back at the end, so every case
        // starts from the full seed.
        db::Savepoint undo(dm.ftrService);
        std::map<QString, int> expected = rowCounts();
        for (const auto& [table, n] : c.gone)
            expected[table] -= n;
        // Puts collection 1 on the current row, so the checks below can see where each dataset
        // stands after the delete.
        ASSERT_TRUE(dm.TbService.locate(QStringLiteral("ID_Service"), 1));
        module::deleteBranch(dm, c.root);
        EXPECT_EQ(rowCounts(), expected);
        EXPECT_EQ(orphans(), QStringList());
        // Collection 2's sections 30 and 31 must survive every case.
        EXPECT_EQ(count(dm.ftrService, QStringLiteral("ServiceList"),
                        QStringLiteral("\"ID_Service\" = 2")),
                  2);
        if (c.root.kind == Kind::Collection) {
            EXPECT_EQ(dm.TbService.recordCount(), 1);
            EXPECT_EQ(dm.TbService.fieldByName(QStringLiteral("ID_Service")).asInt(), 2);
            EXPECT_EQ(dm.TbServiceLst.recordCount(), 1); // section 30 of the collection left
            EXPECT_EQ(dm.TbSrvKof.recordCount(), 1);
        } else {
            EXPECT_EQ(dm.TbService.fieldByName(QStringLiteral("ID_Service")).asInt(), 1);
            // The sections left under collection 1: only 20 after deleting 10 with its
            // sub-sections, and 10 and 20 after deleting 11.
            EXPECT_EQ(dm.TsServiceLst.recordCount(), c.root.key == 10 ? 1 : 2);
        }
        // The open datasets still show the deleted state after the rollback, so each one is
        // refreshed before the next case.
        undo.rollback();
        for (db::DataSet* ds : {&dm.TbService, &dm.TbServiceLst, &dm.TsServiceLst, &dm.TbSrvKof})
            ds->fullRefresh();
    }
}

// A delete refused part-way (here by a rule on the database for sub-section 12, after the
// details went) leaves every row where it was.
TEST_F(CatalogueBranch, AFailurePartWayLeavesTheWholeBranch) {
    // Committing puts the exception and the trigger in the database before deleteBranch runs in
    // the same transaction.
    db::executeImmediate(dm.ftrService, QStringLiteral("CREATE EXCEPTION kept 'не видаляється'"));
    db::executeImmediate(
        dm.ftrService,
        QStringLiteral("CREATE TRIGGER keep_12 FOR \"ServiceList\" BEFORE DELETE AS "
                       "BEGIN IF (OLD.\"ID_ServiceList\" = 12) THEN EXCEPTION kept; END"));
    dm.ftrService.commit();
    const std::map<QString, int> before = rowCounts();
    for (const BranchRoot& root :
         {BranchRoot{Kind::Collection, 1}, BranchRoot{Kind::Section, 10}}) {
        SCOPED_TRACE(root.key);
        EXPECT_THROW(module::deleteBranch(dm, root), db::Error);
        // Unchanged counts in every table show that the rows removed before the refusal were put
        // back too.
        EXPECT_EQ(rowCounts(), before);
    }
}

TEST_F(CatalogueBranch, TheRootIsTheCurrentRowOfACollectionOrSectionDataSet) {
    ASSERT_TRUE(dm.TbService.locate(QStringLiteral("ID_Service"), 1));
    // branchRootOf yields something that tests false when the dataset's current row is not a
    // collection or a section, and otherwise carries its kind and key.
    const auto root = [this](db::DataSet& ds) { return module::branchRootOf(dm, ds); };
    ASSERT_TRUE(root(dm.TbService));
    EXPECT_EQ(root(dm.TbService)->kind, Kind::Collection);
    EXPECT_EQ(root(dm.TbService)->key, 1);
    ASSERT_TRUE(dm.TbServiceLst.locate(QStringLiteral("ID_ServiceList"), 20));
    ASSERT_TRUE(root(dm.TbServiceLst));
    EXPECT_EQ(root(dm.TbServiceLst)->kind, Kind::Section);
    EXPECT_EQ(root(dm.TbServiceLst)->key, 20);
    EXPECT_FALSE(root(dm.TbSrvKof)); // a coefficient has nothing under it
    // Reopening with idServiceList set to 20 asks for the sub-sections of section 20, and the seed
    // gives it none.
    dm.TbServiceLnk.close();
    dm.TbServiceLnk.setParam(QStringLiteral("idServiceList"), 20);
    dm.TbServiceLnk.open();
    EXPECT_FALSE(root(dm.TbServiceLnk)); // no sub-sections: no row
}

} // namespace
