#pragma once
// The variables every document's script receives, the taxes and expertise an estimate prints,
// and the contract form its customer calls for.

#include "settings/Settings.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace db {
class DataSet;
}

namespace printing {

// A report variable: its name and value, in the order they are set.
using Variable = std::pair<QString, QVariant>;
using Variables = std::vector<Variable>;

// The estimate's own switches of VAT ("fPDV"), the single tax ("fEDP") and expertise
// ("fExpert"); a null value leaves the choice to the settings.
struct EstimateFlags {
    QVariant vat, singleTax, expertise;
};

// The flags of the current row of an estimate dataset; all null when it has no row.
EstimateFlags estimateFlags(const db::DataSet& cost);

// Whether a tax applies: an estimate's flag that is not null decides ("T" applies, any other
// value does not); a null flag leaves it to the settings switch.
bool applies(const QVariant& flag, bool settingsSwitch);

// Every report variable, in the order the documents know them: the folders, the firm's details,
// then the percents, each the settings' text as typed when it applies and the number 0 when not.
Variables reportVariables(const settings::Settings& settings, const settings::StartPaths& paths,
                          const EstimateFlags& flags);

// The contract template's file name (without a folder) for a customer: the legal entity's when
// both the signing person and the post are given, the natural person's otherwise.
QString contractTemplate(const QVariant& custFio, const QVariant& custPost);

inline const QString kEstimateTemplate = QStringLiteral("Смета.fr3");
inline const QString kEstimateTemplate2 = QStringLiteral("Смета2.fr3");
inline const QString kInvoiceTemplate = QStringLiteral("Счёт.fr3");
inline const QString kLegalContractTemplate = QStringLiteral("Договор для юридических лиц.fr3");
inline const QString kPersonContractTemplate = QStringLiteral("Договор для физических лиц.fr3");
inline const QString kActTemplate = QStringLiteral("Акт здачи выполненных работ.fr3");

} // namespace printing
