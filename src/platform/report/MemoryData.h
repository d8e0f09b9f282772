#pragma once
// Rows held in memory as a report's data: for reports made without a database (a designer's
// sample, a tool) and for measuring the engine apart from the database.

#include "Data.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace report {

class MemoryTable : public DataCursor {
public:
    MemoryTable(QStringList fields, std::vector<QVariantList> rows)
        : fields_(std::move(fields)), rows_(std::move(rows)) {}
    void first() override { row_ = 0; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    int count() const override { return int(rows_.size()); }
    QStringList fieldNames() const override { return fields_; }
    QVariant value(const QString& field) const override {
        for (qsizetype k = 0; k < fields_.size(); ++k)
            if (fields_[k].compare(field, Qt::CaseInsensitive) == 0)
                return row_ < rows_.size() ? rows_[row_].value(k) : QVariant();
        return {};
    }

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
    size_t row_ = 0;
};

// Tables by name (any letter case).
class MemoryData : public DataProvider {
public:
    void add(const QString& name, QStringList fields, std::vector<QVariantList> rows) {
        tables_.insert_or_assign(name.toUpper(), MemoryTable(std::move(fields), std::move(rows)));
    }
    DataCursor* cursor(const QString& name) override {
        const auto it = tables_.find(name.toUpper());
        return it == tables_.end() ? nullptr : &it->second;
    }
    QStringList names() const override {
        QStringList out;
        for (const auto& [name, table] : tables_)
            out << name;
        return out;
    }

private:
    std::map<QString, MemoryTable> tables_;
};

} // namespace report
