#pragma once
// Shared by the report tests: an in-memory table as a data source, a template built in code and
// the prepared pages written as text.

#include "platform/report/Data.h"
#include "platform/report/Prepared.h"
#include "platform/report/Template.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace reporttest {

class TableCursor : public report::DataCursor {
public:
    TableCursor(QStringList fields, std::vector<QVariantList> rows)
        : fields_(std::move(fields)), rows_(std::move(rows)) {}
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    int count() const override { return int(rows_.size()); }
    QStringList fieldNames() const override { return fields_; }
    QVariant value(const QString& field) const override;

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
    size_t row_ = 0;
};

class Tables : public report::DataProvider {
public:
    void add(const QString& name, QStringList fields, std::vector<QVariantList> rows) {
        tables_.insert_or_assign(name.toUpper(), TableCursor(std::move(fields), std::move(rows)));
    }
    report::DataCursor* cursor(const QString& name) override {
        const auto it = tables_.find(name.toUpper());
        return it == tables_.end() ? nullptr : &it->second;
    }
    QStringList names() const override;

private:
    std::map<QString, TableCursor> tables_;
};

// Builders for templates in tests.
report::ReportObject text(const QString& name, double left, double top, double width, double height,
                          const QString& content);
report::Band band(report::BandType type, const QString& name, double height,
                  std::vector<report::ReportObject> objects = {});

// One line per page and per item: "name x y w h |text|", lengths rounded to 0.1 mm.
QString dump(const report::PreparedReport& report);
// The texts of a page's items, in drawing order, those with a name starting with prefix only.
QStringList texts(const report::PreparedPage& page, const QString& prefix = {});

} // namespace reporttest
