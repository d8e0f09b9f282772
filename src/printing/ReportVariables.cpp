/*
 * Turns an estimate's tax and expertise flags and the settings into the named variables a report
 * script receives, and picks a contract template for a customer. estimateFlags reads the flags
 * from the current row, applies weighs each flag against its settings switch, and reportVariables
 * uses the three results to set each percent or zero it.
 */
#include "ReportVariables.h"

#include "platform/db/DataSet.h"

namespace printing {

namespace {

// An invalid variant and a valid one holding a null both count, so a missing field and a null
// field read alike.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A field the dataset lacks gives an invalid variant, which later counts as null and leaves the
// choice to the settings.
QVariant flagOf(const db::DataSet& cost, const char* name) {
    const db::Field* f = cost.findField(QString::fromLatin1(name));
    return f ? f->value() : QVariant();
}

} // namespace

EstimateFlags estimateFlags(const db::DataSet& cost) {
    if (!cost.isActive() || cost.isEmpty()) return {};
    return {flagOf(cost, "fPDV"), flagOf(cost, "fEDP"), flagOf(cost, "fExpert")};
}

bool applies(const QVariant& flag, bool settingsSwitch) {
    if (isNull(flag)) return settingsSwitch;
    // Compared as exact text, so "t" does not apply.
    return flag.toString() == QLatin1String("T");
}

Variables reportVariables(const settings::Settings& s, const settings::StartPaths& paths,
                          const EstimateFlags& flags) {
    // A percent that does not apply is the number 0, so that a template's arithmetic on it
    // gives no tax; one that applies keeps the text as typed ("20").
    auto percent = [](bool on, const QString& text) { return on ? QVariant(text) : QVariant(0); };
    const bool vat = applies(flags.vat, s.nds);
    const bool singleTax = applies(flags.singleTax, s.edp);
    // Expertise gates both its percent and its minimum sum, so both are 0 when it does not apply.
    const bool expertise = applies(flags.expertise, s.expertise);
    return {
        {QStringLiteral("StartPath"), paths.startPath},
        {QStringLiteral("ReportPath"), paths.reportPath},
        {QStringLiteral("FirmName"), s.firm},
        {QStringLiteral("BossFIO"), s.boss},
        {QStringLiteral("BossPOS"), s.bossPos},
        {QStringLiteral("WorkerFIO"), s.worker},
        {QStringLiteral("WorkerPOS"), s.workerPos},
        {QStringLiteral("BossPOS2"), s.bossPos2},
        {QStringLiteral("BossDOC"), s.bossDoc},
        {QStringLiteral("FirmCode"), s.code},
        {QStringLiteral("FirmLicense"), s.license},
        {QStringLiteral("FirmBank"), s.bank},
        {QStringLiteral("FirmCity"), s.city},
        {QStringLiteral("FirmAddress"), s.address},
        {QStringLiteral("FirmPhone"), s.phone},
        {QStringLiteral("FirmeMail"), s.eMail},
        {QStringLiteral("FirmeNDSCode"), s.ndsCode},
        {QStringLiteral("PercentNDS"), percent(vat, s.ndsPercent)},
        {QStringLiteral("PercentEDP"), percent(singleTax, s.edpPercent)},
        {QStringLiteral("PercentExpertise"), percent(expertise, s.expertisePercent)},
        {QStringLiteral("MinSumExpertise"), percent(expertise, s.expertiseMinSum)},
    };
}

QString contractTemplate(const QVariant& custFio, const QVariant& custPost) {
    // A customer with a name but a null or empty post gets the natural person's template.
    const bool legal = !isNull(custFio) && !custFio.toString().isEmpty() && !isNull(custPost) &&
                       !custPost.toString().isEmpty();
    return legal ? kLegalContractTemplate : kPersonContractTemplate;
}

} // namespace printing
