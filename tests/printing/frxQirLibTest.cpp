/*
 * Tests the report-function library from the expressions a report evaluates. The fixture builds a
 * data module with two estimates ("Cost" 1 and 2, with two service rows on estimate 1) and an
 * engine carrying the standard functions plus the whole library. The first test evaluates its
 * cases in order on that one engine, so each dataset move, locate or filter carries into the cases
 * after it. The second test checks how the library registers its functions. The third checks what
 * a data-free engine and a dataset filter can reach.
 */
#include "DataModuleFixture.h"

#include "common/ReportFunctions.h"
#include "platform/db/Error.h"
#include "platform/script/Convert.h"
#include "platform/script/Error.h"
#include "platform/sys/FormatSettings.h"
#include "printing/frxQirLib.h"

#include <gtest/gtest.h>

namespace {

class ReportFunctions : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        dm = std::make_unique<TDM4>();
        start(*dm);
        // DM4 points at this module for the test only; TearDown clears it before the module is
        // destroyed, so it never points at a freed module.
        DM4 = dm.get();
        for (const char* sql :
             {"INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cost_Date\", \"Cust_FIO\") "
              "VALUES (1, '1/2026', '2026-03-05', 'Петренко Іван Петрович')",
              "INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cost_Date\") VALUES (2, "
              "'2/2026', '2026-12-13')",
              "INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", \"ID_Service\", \"Number\") "
              "VALUES (1, 1, 1, 1)",
              "INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", \"ID_Service\", \"Number\") "
              "VALUES (2, 1, 2, 2)"})
            db::executeImmediate(dm->ftrNorel, QString::fromUtf8(sql));
        // Reopening makes the table see the rows just inserted, with estimate 1 as its current
        // row.
        dm->TbCost.close();
        dm->TbCost.open();
    }
    void TearDown() override {
        DM4 = nullptr;
        dm.reset();
        DataModule::TearDown();
    }
    QVariant eval(const char* text) {
        return engine->evaluate(QString::fromUtf8(text)).toVariant();
    }

    std::unique_ptr<TDM4> dm;
    // A report's engine: the standard functions and the whole library, given explicitly.
    std::unique_ptr<script::Engine> engine = [] {
        // The library registers its functions into the engine while it is constructed. The engine
        // keeps them after lib goes out of scope, which the tests rely on when they evaluate
        // through it.
        auto e = std::make_unique<script::Engine>();
        TfrxQirLib lib(*e);
        return e;
    }();
};

} // namespace

TEST_F(ReportFunctions, CalledFromExpressionTextsAsATemplateWould) {
    sys::FormatSettings comma;
    comma.decimalSeparator = u',';
    // The comma separator is pinned so that '3,25 грн' reads as 3.25.
    const sys::PinnedFormatSettings pinned(comma);
    struct {
        const char* text;
        QVariant result;
    } cases[] = {
        {"SumWrite(1234.5, True)",
         QStringLiteral("Одна тисяча двісті тридцять чотири гривні 50 копійок ")},
        {"SumWrite(1234.5, False)", QStringLiteral("Одна тисяча двісті тридцять чотири гривні ")},
        {"GetValue('dm4.TbCost', 'Cost_Number')", QStringLiteral("1/2026")},
        {"GetValue('dm4.TbCost', 'NoSuchField')", false},
        {"RecordCount('DM4.tbcostsrv')", qlonglong(2)},
        {"RecordCount('TbCostSrv')", qlonglong(0)},
        {"DateWrite(GetValue('dm4.TbCost', 'Cost_Date'))", QStringLiteral("5 березня 2026 року")},
        {"TxtToFloat('', 7.5)", 7.5},
        {"TxtToFloat('3,25 грн', 0)", 3.25},
        {"TxtToInt(' 13.5 ')", qlonglong(14)},
        {"ShortFamily(GetValue('dm4.TbCost', 'Cust_FIO'))", QStringLiteral("І. П. Петренко")},
        {"FamilyShort('Петренко Іван Петрович')", QStringLiteral("Петренко І. П.")},
        {"Evaluate('1+2*3')", qlonglong(7)},
        {"Evaluate('2 +')", QVariant()}, // a text that does not compile gives the message instead
        {"DataNext('dm4.TbCost')", false},
        {"DataEof('dm4.TbCost')", false},
        {"GetValue('dm4.TbCost', 'Cost_Number')", QStringLiteral("2/2026")},
        {"LocateData('dm4.TbCost', 'Cost_Number', '1/2026')", true},
        {"QuerySQL('Select \"Cost_Number\" From \"Cost\" Where \"ID_Cost\" = 2')", true},
        {"GetValue('dm4.QuerySQL', 'Cost_Number')", QStringLiteral("2/2026")},
        {"FilterData('dm4.TbCost', 'Cost_Number = ''2/2026''')", false},
        {"RecordCount('dm4.TbCost')", qlonglong(1)},
        {"FilterData('dm4.TbCost', '  ')", false},
        {"RecordCount('dm4.TbCost')", qlonglong(2)},
    };
    // The cases share dataset state. DataNext moves to estimate 2, LocateData returns to 1, and
    // filtering on '2/2026' leaves one row (count 1) with estimate 2 current. A blank filter lifts
    // it (count 2).
    for (const auto& c : cases) {
        const QVariant got = eval(c.text);
        // An invalid expected value marks a case whose result must be a message string rather than
        // a fixed value.
        if (c.result.isValid())
            EXPECT_EQ(got, c.result) << c.text;
        else
            EXPECT_EQ(got.typeId(), QMetaType::QString) << c.text;
    }
    // The filter's row stays current once the filter is off.
    EXPECT_EQ(eval("GetValue('dm4.TbCost', 'ID_Cost')"), QVariant(qlonglong(2)));
    // The value goes to the current row, estimate 2, and must reach the database, as the SELECT on
    // that row checks.
    engine->evaluate(QStringLiteral("SetValue('dm4.TbCost', 'Cust_Name', 'Нове')"));
    EXPECT_EQ(
        db::selectValue(dm->ftrNorel,
                        QStringLiteral("SELECT \"Cust_Name\" FROM \"Cost\" WHERE \"ID_Cost\" = 2"))
            .toString(),
        QStringLiteral("Нове"));
    // Failing SQL in QuerySQL throws out of evaluate, unlike Evaluate, which returns the
    // compiler's message as text.
    EXPECT_THROW(engine->evaluate(QStringLiteral("QuerySQL('Select nothing From \"Nowhere\"')")),
                 std::exception);
}

TEST_F(ReportFunctions, RegisteredUnderTheirCategoryInTableOrderLeavingWhatExists) {
    script::Engine bare;
    // The bare engine's count is the baseline, so the 19 added functions are measured apart from
    // the standard ones.
    const size_t standard = bare.functions().size();
    TfrxQirLib lib(bare);
    const size_t before = bare.functions().size();
    ASSERT_EQ(before, standard + 19);
    std::vector<const script::FunctionInfo*> registered;
    for (const script::FunctionInfo* f : bare.functions())
        if (f->category == TfrxQirLib::kCategory) registered.push_back(f);
    ASSERT_EQ(registered.size(), 19u);
    EXPECT_EQ(registered.front()->name, QStringLiteral("DateWrite"));
    EXPECT_EQ(registered.back()->name, QStringLiteral("Evaluate"));
    // The entry at index 15 in registration order is registered as a procedure.
    EXPECT_TRUE(registered[15]->procedure);
    // Registering again changes nothing: every name is taken.
    TfrxQirLib again(bare);
    EXPECT_EQ(bare.functions().size(), before);
    // The engine still evaluates normally after the refused second registration.
    EXPECT_EQ(script::toBoolean(bare.evaluate(QStringLiteral("True"))), true);
}

// Each engine has the functions it was given: a report's engine the whole library, the one
// that reads no data the functions that neither read datasets nor run SQL, and the filters of
// datasets the standard functions only, whatever report engines exist beside them.
TEST_F(ReportFunctions, EachEngineReachesOnlyTheSetsItWasGiven) {
    script::Engine pure;
    common::registerPureReportFunctions(pure);
    std::vector<QString> pureNames;
    for (const script::FunctionInfo* f : pure.functions())
        if (f->category == TfrxQirLib::kCategory) pureNames.push_back(f->name);
    EXPECT_EQ(pureNames, (std::vector<QString>{"DateWrite", "SumWrite", "TxtToInt", "TxtToFloat",
                                               "ShortFamily", "FamilyShort", "Evaluate"}));
    // Evaluate reaches TxtToInt here because that function is among the pure ones: 7 + 1 gives 8.
    EXPECT_EQ(pure.evaluate(QStringLiteral("Evaluate('TxtToInt(''7'') + 1')")),
              script::Value(qint64(8)));
    for (const common::ReportFunction& f : common::reportFunctions()) {
        const QString name = script::parseDeclaration(f.declaration).name;
        // A function is present in the data-free engine exactly when its table entry does not read
        // data.
        EXPECT_EQ(pure.function(name) == nullptr, f.readsData) << name.toStdString();
    }
    // Evaluate runs its text in its own engine, so it reaches no more than that engine offers: a
    // text that names a data function does not compile there and gives the compiler's message.
    const QString count = QStringLiteral("Evaluate('RecordCount(''dm4.TbCost'')')");
    // In the report engine the same text counts the two estimates.
    EXPECT_EQ(engine->evaluate(count), script::Value(qint64(2)));
    const script::Value refused = pure.evaluate(count);
    ASSERT_EQ(refused.type(), script::Value::Type::String);
    EXPECT_TRUE(refused.string().contains(QStringLiteral("RecordCount")))
        << refused.string().toStdString();

    for (const char* filter : {"TxtToInt(Cost_Number) = 1", "DataNext('dm4.TbCostSrv')",
                               "QuerySQL('Delete From \"Cost\"')"}) {
        SCOPED_TRACE(filter);
        // Filtering is switched off before each new filter so that switching it on applies that
        // filter afresh. Each filter uses a library function and must raise db::Error.
        dm->TbCost.setFiltered(false);
        EXPECT_THROW(
            {
                dm->TbCost.setFilter(QString::fromUtf8(filter));
                dm->TbCost.setFiltered(true);
            },
            db::Error);
    }
    dm->TbCost.setFiltered(false);
    // Both rows remain, so the Delete inside the refused filter never ran.
    EXPECT_EQ(
        db::selectValue(dm->ftrNorel, QStringLiteral("SELECT COUNT(*) FROM \"Cost\"")).toInt(), 2);
}
