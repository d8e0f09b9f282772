/*
 * Checks reportVariables and contractTemplate. reportVariables builds the ordered name–value list
 * a report sees from the firm settings, the start and template folders, and the estimate's tax
 * flags. contractTemplate picks the contract template from the customer's signing person and post.
 * The helper firm() fills fixed firm data and percents, and valueOf fetches one variable by name.
 * The tests check the variable order, each flag-and-switch combination for the taxes, the
 * independence of the three taxes, and each contract case.
 */
#include "printing/ReportVariables.h"

#include <QStringList>

#include <gtest/gtest.h>

using printing::EstimateFlags;
using printing::Variables;

namespace {

// A linear search that returns the first match. A missing name records a non-fatal failure and
// returns an invalid QVariant, so the caller's comparison fails too while the loop goes on.
QVariant valueOf(const Variables& vars, const QString& name) {
    for (const auto& [n, v] : vars)
        if (n == name) return v;
    ADD_FAILURE() << "no variable " << name.toStdString();
    return {};
}

// Only these fields are set; the rest keep the Settings defaults, which gives BossPOS "Директор".
// The percents are text, so an applying tax must equal these strings.
settings::Settings firm() {
    settings::Settings s;
    s.firm = QStringLiteral("ТОВ Межа");
    s.ndsCode = QStringLiteral("123456789012");
    s.ndsPercent = QStringLiteral("20");
    s.edpPercent = QStringLiteral("5");
    s.expertisePercent = QStringLiteral("3");
    s.expertiseMinSum = QStringLiteral("150");
    return s;
}

} // namespace

// The third argument is default-constructed EstimateFlags.
TEST(ReportVariables, AllVariablesInTheirOrderWithTheFirmAndTheFolders) {
    const Variables vars = printing::reportVariables(
        firm(), {QStringLiteral("/work"), QStringLiteral("/work/templates")}, {});
    QStringList names;
    for (const auto& v : vars)
        names << v.first;
    EXPECT_EQ(names,
              QStringList({"StartPath",      "ReportPath",  "FirmName",    "BossFIO",
                           "BossPOS",        "WorkerFIO",   "WorkerPOS",   "BossPOS2",
                           "BossDOC",        "FirmCode",    "FirmLicense", "FirmBank",
                           "FirmCity",       "FirmAddress", "FirmPhone",   "FirmeMail",
                           "FirmeNDSCode",   "PercentNDS",  "PercentEDP",  "PercentExpertise",
                           "MinSumExpertise"}));
    EXPECT_EQ(valueOf(vars, "StartPath"), QStringLiteral("/work"));
    EXPECT_EQ(valueOf(vars, "ReportPath"), QStringLiteral("/work/templates"));
    EXPECT_EQ(valueOf(vars, "FirmName"), QStringLiteral("ТОВ Межа"));
    EXPECT_EQ(valueOf(vars, "FirmeNDSCode"), QStringLiteral("123456789012"));
    EXPECT_EQ(valueOf(vars, "BossPOS"), QStringLiteral("Директор")); // the settings' default
}

// The estimate's flag decides when it is not NULL ("T" applies, anything else does not); a NULL
// flag leaves it to the settings switch. An applying percent is the text as typed, otherwise the
// number 0.
TEST(ReportVariables, TheEstimatesFlagsOrTheSettingsSwitchesDecideTheTaxes) {
    // A default QVariant stands for a database NULL, the one case where the settings switch
    // decides.
    const QVariant null;
    const QString t = QStringLiteral("T"), f = QStringLiteral("F");
    struct Case {
        QVariant flag;
        bool settingsSwitch;
        bool applies;
    } cases[] = {
        {null, true, true},
        {null, false, false},
        {f, true, false},
        {f, false, false},
        {t, true, true},
        {t, false, true},
        {QStringLiteral("t"), true, false},
        {QString(), true, false},
    };
    for (const Case& c : cases) {
        const std::string label =
            "flag " + (c.flag.isNull() ? std::string("NULL") : c.flag.toString().toStdString()) +
            ", switch " + (c.settingsSwitch ? "on" : "off");
        settings::Settings s = firm();
        // All three switches and all three flags get the same value, so one expectation covers
        // every tax.
        s.nds = s.edp = s.expertise = c.settingsSwitch;
        const Variables vars =
            printing::reportVariables(s, {}, EstimateFlags{c.flag, c.flag, c.flag});
        // MinSumExpertise follows the expertise flag, so it is checked with the three percents.
        for (const auto& [name, typed] :
             {std::pair{"PercentNDS", "20"}, std::pair{"PercentEDP", "5"},
              std::pair{"PercentExpertise", "3"}, std::pair{"MinSumExpertise", "150"}}) {
            const QVariant v = valueOf(vars, QString::fromLatin1(name));
            if (c.applies) {
                EXPECT_EQ(v.typeId(), QMetaType::QString) << label << " " << name;
                EXPECT_EQ(v.toString(), QString::fromLatin1(typed)) << label << " " << name;
            } else {
                // A tax that does not apply gives the integer 0, not the text "0", so the type is
                // checked as well.
                EXPECT_EQ(v.typeId(), QMetaType::Int) << label << " " << name;
                EXPECT_EQ(v.toInt(), 0) << label << " " << name;
            }
        }
    }
}

// VAT applies by its "T" flag although its switch is off. EDP has a NULL flag, so its switch on
// decides. Expertise's "F" overrides its switch, which zeroes both the percent and the minimum
// sum.
TEST(ReportVariables, EachTaxFollowsItsOwnFlag) {
    settings::Settings s = firm();
    s.nds = false;
    s.edp = true;
    s.expertise = true;
    const Variables vars = printing::reportVariables(
        s, {}, EstimateFlags{QStringLiteral("T"), QVariant(), QStringLiteral("F")});
    EXPECT_EQ(valueOf(vars, "PercentNDS"), QStringLiteral("20"));
    EXPECT_EQ(valueOf(vars, "PercentEDP"), QStringLiteral("5"));
    EXPECT_EQ(valueOf(vars, "PercentExpertise"), 0);
    EXPECT_EQ(valueOf(vars, "MinSumExpertise"), 0);
}

// The legal-entity template is chosen only when both the person and the post are present and
// non-empty. An empty post string counts as missing.
TEST(ReportVariables, TheContractFollowsTheCustomersSigningPersonAndPost) {
    const QVariant null;
    const QString fio = QStringLiteral("Мельник А. В."), post = QStringLiteral("директора");
    struct {
        QVariant fio, post;
        QString contract;
    } cases[] = {
        {fio, post, printing::kLegalContractTemplate},
        {fio, null, printing::kPersonContractTemplate},
        {fio, QString(), printing::kPersonContractTemplate},
        {null, post, printing::kPersonContractTemplate},
        {null, null, printing::kPersonContractTemplate},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printing::contractTemplate(c.fio, c.post), c.contract)
            << c.fio.toString().toStdString() << " / " << c.post.toString().toStdString();
    // The constants are template file names, matching the files written in the work folder.
    EXPECT_EQ(printing::kLegalContractTemplate, QStringLiteral("Договор для юридических лиц.fr3"));
    EXPECT_EQ(printing::kPersonContractTemplate, QStringLiteral("Договор для физических лиц.fr3"));
}
