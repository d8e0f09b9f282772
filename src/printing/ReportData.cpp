#include "ReportData.h"

#include "data/module/TDM4.h"
#include "platform/db/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace printing {

namespace {

// The type a field's values come as, so that a NULL is still told from a missing field.
QMetaType typeOf(const db::Field& f) {
    switch (f.dataType()) {
    case db::FieldType::Integer:
        return QMetaType::fromType<qlonglong>();
    case db::FieldType::Float:
        return QMetaType::fromType<double>();
    case db::FieldType::Date:
        return QMetaType::fromType<QDate>();
    case db::FieldType::Timestamp:
        return QMetaType::fromType<QDateTime>();
    case db::FieldType::Time:
        return QMetaType::fromType<QTime>();
    case db::FieldType::Boolean:
        return QMetaType::fromType<bool>();
    default:
        return QMetaType::fromType<QString>();
    }
}

} // namespace

DataSetCursor::DataSetCursor(db::DataSet& dataSet, bool currentRowOnly)
    : dataSet_(dataSet), currentRowOnly_(currentRowOnly) {}

bool DataSetCursor::hasRows() const {
    return dataSet_.isActive() && !dataSet_.isEmpty();
}

void DataSetCursor::first() {
    pastCurrent_ = false;
    if (!currentRowOnly_ && hasRows()) dataSet_.first();
}

void DataSetCursor::next() {
    if (currentRowOnly_)
        pastCurrent_ = true;
    else if (hasRows())
        dataSet_.next();
}

bool DataSetCursor::eof() const {
    if (!hasRows()) return true;
    return currentRowOnly_ ? pastCurrent_ : dataSet_.eof();
}

int DataSetCursor::count() const {
    if (!hasRows()) return 0;
    return currentRowOnly_ ? 1 : dataSet_.recordCount();
}

QStringList DataSetCursor::fieldNames() const {
    return dataSet_.fieldNames();
}

QVariant DataSetCursor::value(const QString& field) const {
    const db::Field* f = dataSet_.findField(field);
    if (!f) return {};
    const QVariant v = hasRows() ? f->value() : QVariant();
    if (!v.isValid() || v.isNull()) return QVariant(typeOf(*f));
    switch (f->dataType()) {
    case db::FieldType::Integer:
        return v.toLongLong();
    case db::FieldType::Float:
        return v.toDouble();
    case db::FieldType::BinaryBlob:
        return f->asString();
    default:
        return v;
    }
}

QString DataSetCursor::displayText(const QString& field) const {
    const db::Field* f = dataSet_.findField(field);
    return f && hasRows() ? f->displayText() : QString();
}

EstimateReportData::EstimateReportData(TDM4& dm) {
    // Each after its master: restoring a master reads its details again.
    sources_.push_back({QStringLiteral("frxCost"), &dm.TbCost, true, nullptr});
    sources_.push_back({QStringLiteral("frxCostSrv"), &dm.TbCostSrv, false, nullptr});
    sources_.push_back({QStringLiteral("frxCostLnk"), &dm.TbCostLnk, false, nullptr});
    sources_.push_back({QStringLiteral("frxCostParam"), &dm.TbCostParam, false, nullptr});
    sources_.push_back({QStringLiteral("frxCostValue"), &dm.TbCostValue, false, nullptr});
    sources_.push_back({QStringLiteral("frxCostField"), &dm.TbCostField, false, nullptr});
    sources_.push_back({TDM4::kFrxQuerySQL, &dm.QuerySQL, false, nullptr});
    // Walking a master moves its details too, whether a report reads them or not: every
    // position is taken now.
    // The scratch query belongs to the script that ran it last and is left as the report leaves it.
    for (Source& s : sources_)
        if (s.dataSet != &dm.QuerySQL) s.recNo = s.dataSet->isActive() ? s.dataSet->recNo() : 0;
}

EstimateReportData::~EstimateReportData() {
    try {
        restore();
    } catch (...) {
        // A dataset that cannot be moved back stays where the report left it; the report itself
        // is done by now.
    }
}

report::DataCursor* EstimateReportData::cursor(const QString& name) {
    for (Source& s : sources_) {
        if (s.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (!s.cursor) s.cursor = std::make_unique<DataSetCursor>(*s.dataSet, s.currentRowOnly);
        return s.cursor.get();
    }
    return nullptr;
}

QStringList EstimateReportData::names() const {
    QStringList out;
    for (const Source& s : sources_)
        out.append(s.name);
    return out;
}

void EstimateReportData::restore() {
    // Masters first: a master moved back reads its details again, and they are then put on the
    // row they stood on among them.
    for (Source& s : sources_) {
        db::DataSet& ds = *s.dataSet;
        if (ds.isActive() && s.recNo > 0 && ds.recNo() != s.recNo && s.recNo <= ds.recordCount())
            ds.setRecNo(s.recNo);
    }
}

} // namespace printing
