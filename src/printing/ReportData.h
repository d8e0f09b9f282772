#pragma once
// The data module's report datasets as row sources of the report engine: "frxCost" is the current
// estimate, the others walk the rows their datasets hold for it (each follows its master), and
// "frxQuerySQL" the scratch query's rows.

#include "platform/report/Data.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDM4;

namespace db {
class DataSet;
}

namespace printing {

// A cursor over a dataset. Walking it moves the dataset, so that the datasets that follow it as
// their master show the rows of its current row. One made for a single row stands on the
// dataset's current row and does not move it.
class DataSetCursor : public report::DataCursor {
public:
    DataSetCursor(db::DataSet& dataSet, bool currentRowOnly);

    void first() override;
    void next() override;
    bool eof() const override;
    int count() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString& field) const override;
    QString displayText(const QString& field) const override;

    db::DataSet& dataSet() const { return dataSet_; }

private:
    bool hasRows() const;

    db::DataSet& dataSet_;
    bool currentRowOnly_;
    bool pastCurrent_ = false;
};

// The report datasets of one preparing, made just before it. The datasets stand again where they
// stood then when it is destroyed (or restore() is called), so that the windows show what they
// showed before.
class EstimateReportData : public report::DataProvider {
public:
    explicit EstimateReportData(TDM4& dm);
    ~EstimateReportData() override;
    EstimateReportData(const EstimateReportData&) = delete;
    EstimateReportData& operator=(const EstimateReportData&) = delete;

    report::DataCursor* cursor(const QString& name) override;
    QStringList names() const override;

    // Puts every dataset a cursor has moved back on the row it stood on.
    void restore();

private:
    struct Source {
        QString name;
        db::DataSet* dataSet;
        bool currentRowOnly;
        std::unique_ptr<DataSetCursor> cursor;
        int recNo = 0; // where the dataset stood before the report
    };
    std::vector<Source> sources_; // masters before their details
};

} // namespace printing
