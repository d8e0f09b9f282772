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

} // namespace
