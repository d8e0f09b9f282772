// The demo estimates calculated end to end and compared, row by row, with the reference file
// demo_estimates.txt; calc_reference writes that file anew.

#include "EstimateDump.h"
#include "TestDatabases.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString referenceFile() {
    return QStringLiteral(NOREL_CALC_REFERENCE_DIR "/demo_estimates.txt");
}

// The value of a column in the first dump line that starts with the prefix.
double amount(const QString& dump, const QString& prefix, const QString& column) {
    for (const QString& line : dump.split(u'\n'))
        if (line.startsWith(prefix)) {
            const QRegularExpression re(column + QStringLiteral("=([-0-9.]+)"));
            return re.match(line).captured(1).toDouble();
        }
    return -1;
}

TEST(DemoEstimates, MatchTheReferenceRows) {
    testing_support::TempFolder folder;
    const QString dump = calculatedDemo(folder.file(QStringLiteral("demo")));
    // The totals the demo's author worked out by hand.
    EXPECT_DOUBLE_EQ(amount(dump, QStringLiteral("Cost_Number=\"1/2026\""), QStringLiteral("PDV")),
                     4628.45);
    EXPECT_DOUBLE_EQ(
        amount(dump, QStringLiteral("Cost_Number=\"1/2026\""), QStringLiteral("Sum_Full")),
        27770.7);
    EXPECT_DOUBLE_EQ(amount(dump, QStringLiteral("Cost_Number=\"2/2026\""), QStringLiteral("PDV")),
                     13965.01);
    EXPECT_DOUBLE_EQ(
        amount(dump, QStringLiteral("Cost_Number=\"2/2026\""), QStringLiteral("Sum_Full")),
        83790.04);
    EXPECT_DOUBLE_EQ(
        amount(dump, QStringLiteral("  Number=1; ID_Service=1"), QStringLiteral("Summ")), 22468.2);

    QFile file(referenceFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly))
        << "run calc_reference to write " << referenceFile().toStdString();
    const QStringList want = QString::fromUtf8(file.readAll()).split(u'\n');
    const QStringList have = dump.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), have.size()); ++i)
        EXPECT_EQ(have.value(i).toStdString(), want.value(i).toStdString()) << "line " << i + 1;
}

// The first demo estimate edited: the winter work of every line switched (a note row comes or
// goes) and the header's area scaled, which Calculate carries into every area row (the table
// row's figures change), or the same undone.
QStringList demoEdit(const QString& areaFactor) {
    return {QStringLiteral("UPDATE \"CostParam\" SET \"PValue\" = 1 - \"PValue\" WHERE "
                           "\"ID_TypeParameter\" = 10 AND \"ID_CostLnk\" IN (SELECT "
                           "\"ID_CostLnk\" FROM \"CostLnk\" WHERE \"ID_Cost\" = 1)"),
            QStringLiteral("UPDATE \"Cost\" SET \"Area\" = \"Area\" %1 WHERE \"ID_Cost\" = 1")
                .arg(areaFactor)};
}

// Calculating again writes no value row that comes out the same: the rows keep their keys. An
// edited estimate ends up stored exactly as a calculation that finds no value rows stores it, and
// undoing the edit brings back the reference rows.
TEST(DemoEstimates, RecalculatedOverTheStoredRows) {
    testing_support::TempFolder folder;
    const QString demo = folder.file(QStringLiteral("demo"));
    QFile file(referenceFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string reference = QString::fromUtf8(file.readAll()).toStdString();
    calculatedDemo(demo);

    QList<qint64> keys, keysAgain;
    EXPECT_EQ(calculateDemoAgain(demo, {}, &keys).toStdString(), reference);
    EXPECT_EQ(calculateDemoAgain(demo, {}, &keysAgain).toStdString(), reference);
    EXPECT_FALSE(keys.isEmpty());
    EXPECT_EQ(keysAgain, keys);

    const QString edited = calculateDemoAgain(demo, demoEdit(QStringLiteral("* 2")));
    const QString other = folder.file(QStringLiteral("other"));
    calculatedDemo(other);
    const QString fromNothing = calculateDemoAgain(
        other, demoEdit(QStringLiteral("* 2")) << QStringLiteral("DELETE FROM \"CostValue\""));
    EXPECT_NE(edited.toStdString(), reference);
    EXPECT_EQ(edited.toStdString(), fromNothing.toStdString());

    EXPECT_EQ(calculateDemoAgain(demo, demoEdit(QStringLiteral("/ 2"))).toStdString(), reference);
}

} // namespace
