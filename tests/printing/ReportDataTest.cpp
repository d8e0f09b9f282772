/*
 * Checks that EstimateReportData, built over the demo databases, exposes the data module's tables
 * to reports as cursors looked up by name. The fixture writes the demo into a temporary folder,
 * makes it the current folder, opens the data module and moves to estimate 2/2026. Each test then
 * wraps the module in a report data object and walks its cursors. The tests cover the cursor
 * names, how detail cursors follow their masters, value types, NULL against missing fields, the
 * tax flags, the scratch query, and that the datasets get back their row positions when the report
 * data is destroyed.
 */
#include "Admin.h"
#include "StartupHosts.h"
#include "TestDatabases.h"

#include "data/module/TDM4.h"
#include "printing/ReportData.h"
#include "printing/ReportVariables.h"

#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {

// The data module on the demo databases, on the estimate with two collections.
class ReportData : public ::testing::Test {
protected:
    // The old current folder is saved first so TearDown can restore it. The demo is made the
    // current folder before DataModuleCreate runs. The locate assert leaves every test on 2/2026,
    // the estimate with two collections.
    void SetUp() override {
        previous = QDir::currentPath();
        admin::createDemo(folder.path());
        QDir::setCurrent(folder.path());
        RecordingHost host;
        dm.DataModuleCreate(host);
        ASSERT_FALSE(host.failed);
        ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("2/2026")));
    }
    // Restores the saved folder, so the process does not keep the temporary folder as its current
    // folder when that folder is removed.
    void TearDown() override { QDir::setCurrent(previous); }

    QString previous;
    // Declared before dm, so dm is destroyed first, while the folder it opened still exists.
    TempFolder folder;
    TDM4 dm;
};

// An unknown field gives an invalid QVariant, which reads as an empty string here.
QString text(report::DataCursor& c, const char* field) {
    return c.value(QString::fromLatin1(field)).toString();
}

} // namespace

TEST_F(ReportData, TheEstimateIsTheCurrentRowAndItsDetailsFollowTheirMasters) {
    printing::EstimateReportData data(dm);
    EXPECT_EQ(data.names(), QStringList({"frxCost", "frxCostSrv", "frxCostLnk", "frxCostParam",
                                         "frxCostValue", "frxCostField", "frxQuerySQL"}));
    // An unknown name gives nullptr, not an empty cursor.
    EXPECT_EQ(data.cursor(QStringLiteral("frxNothing")), nullptr);

    report::DataCursor* cost = data.cursor(QStringLiteral("FRXCOST"));
    ASSERT_NE(cost, nullptr);
    // The count is 1 although the table holds 1/2026 and 2/2026: the cost cursor shows only the
    // current row.
    EXPECT_EQ(cost->count(), 1);
    QStringList numbers;
    for (cost->first(); !cost->eof(); cost->next())
        numbers << text(*cost, "Cost_Number");
    EXPECT_EQ(numbers, QStringList({"2/2026"})); // the current estimate only, the list not moved
    EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(),
              QStringLiteral("2/2026"));

    // The collections of the estimate, each with its own lines.
    report::DataCursor* srv = data.cursor(QStringLiteral("frxCostSrv"));
    report::DataCursor* lnk = data.cursor(QStringLiteral("frxCostLnk"));
    ASSERT_TRUE(srv && lnk);
    EXPECT_EQ(srv->count(), 2);
    // The line cursor is restarted for each collection, and first() then yields only that
    // collection's lines: three for collection 1, two for collection 2.
    QStringList printed;
    for (srv->first(); !srv->eof(); srv->next()) {
        printed << QStringLiteral("collection ") + text(*srv, "Number");
        for (lnk->first(); !lnk->eof(); lnk->next())
            printed << text(*lnk, "Name").left(12);
    }
    // The demo is stored calculated: each collection ends with its general provisions.
    EXPECT_EQ(printed, QStringList({"collection 1", "Проект земле", "Винесення в ", "Загальні пол",
                                    "collection 2", "Технічна док", "Загальні пол"}));
    report::DataCursor* fields = data.cursor(QStringLiteral("frxCostField"));
    fields->first();
    EXPECT_EQ(text(*fields, "Field04"),
              QStringLiteral("Рішення Борівської сільської ради № 15/2026 від 12.03.2026"));
}

TEST_F(ReportData, ValuesComeAsNumbersDatesAndTextsAndNullIsToldFromMissing) {
    printing::EstimateReportData data(dm);
    report::DataCursor& cost = *data.cursor(QStringLiteral("frxCost"));
    cost.first();
    EXPECT_EQ(cost.value(QStringLiteral("ID_Cost")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(cost.value(QStringLiteral("Area")).typeId(), QMetaType::Double);
    EXPECT_EQ(cost.value(QStringLiteral("Area")).toDouble(), 38500.0);
    // Field names match in any letter case, so "cost_date" reads Cost_Date.
    EXPECT_EQ(cost.value(QStringLiteral("cost_date")).toDate(), QDate(2026, 4, 6)); // any case
    EXPECT_EQ(cost.displayText(QStringLiteral("Cost_Date")), QStringLiteral("06.04.2026"));
    // A database NULL is a valid but null QVariant; a field that does not exist gives an invalid
    // one.
    const QVariant note = cost.value(QStringLiteral("Note"));
    EXPECT_TRUE(note.isValid() && note.isNull()); // NULL in the database
    EXPECT_FALSE(cost.value(QStringLiteral("NoSuchField")).isValid());
    EXPECT_TRUE(cost.fieldNames().contains(QStringLiteral("Cust_FIO")));
    // Read from the current row, as the contract command reads it.
    EXPECT_EQ(printing::contractTemplate(cost.value(QStringLiteral("Cust_FIO")),
                                         cost.value(QStringLiteral("Cust_Post"))),
              printing::kLegalContractTemplate);
    // The flags are read from TbCost's current row, here 2/2026, which has VAT "T" stored.
    const printing::EstimateFlags flags = printing::estimateFlags(dm.TbCost);
    EXPECT_EQ(flags.vat, QStringLiteral("T"));
    EXPECT_EQ(flags.singleTax, QStringLiteral("F"));
    EXPECT_EQ(flags.expertise, QStringLiteral("F"));

    // The scratch query's rows.
    ASSERT_TRUE(dm.OpenSQL(QStringLiteral("SELECT \"Cost_Number\" FROM \"Cost\" ORDER BY 1")));
    report::DataCursor& query = *data.cursor(QStringLiteral("frxQuerySQL"));
    QStringList numbers;
    for (query.first(); !query.eof(); query.next())
        numbers << text(query, "Cost_Number");
    EXPECT_EQ(numbers, QStringList({"1/2026", "2/2026"}));
}

TEST_F(ReportData, TheDatasetsStandWhereTheyStoodAfterTheReport) {
    dm.TbCostSrv.first();
    dm.TbCostLnk.setRecNo(2);
    const QString line = dm.TbCostLnk.fieldByName(QStringLiteral("Name")).asString();
    {
        printing::EstimateReportData data(dm);
        report::DataCursor* srv = data.cursor(QStringLiteral("frxCostSrv"));
        // Only the collections are walked; their lines follow all the same.
        for (srv->first(); !srv->eof(); srv->next()) {
        }
        // While the report data lives, walking the cursor really moves the dataset, which ends on
        // its last record.
        EXPECT_EQ(dm.TbCostSrv.recNo(), 2);
    }
    // Destroying the report data puts both datasets back on the rows saved when it was built.
    EXPECT_EQ(dm.TbCostSrv.recNo(), 1);
    EXPECT_EQ(dm.TbCostLnk.recNo(), 2);
    EXPECT_EQ(dm.TbCostLnk.fieldByName(QStringLiteral("Name")).asString(), line);

    // An estimate without rows below it reads as empty sources.
    dm.TbCostSrv.close();
    printing::EstimateReportData data(dm);
    report::DataCursor* srv = data.cursor(QStringLiteral("frxCostSrv"));
    srv->first();
    EXPECT_TRUE(srv->eof());
    EXPECT_EQ(srv->count(), 0);
    EXPECT_TRUE(srv->value(QStringLiteral("Number")).isNull());
}
