#pragma once
// Benchmark support: an estimate of many lines written straight into the estimates database, the
// lines taking their sub-sections in turn from a list. Only the lines are written: the first
// calculation completes their parameter rows and appends the general provisions.

#include "data/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace benchdb {

// The program's two empty databases in a folder, opened through the two connections given.
inline void createDatabases(const QString& folder, db::Database& catalogue,
                            db::Database& estimates) {
    schema::createDatabase(catalogue, QDir(folder).filePath(QStringLiteral("service.fdb")),
                           schema::DatabaseKind::Catalogue);
    schema::createDatabase(estimates, QDir(folder).filePath(QStringLiteral("norel.fdb")),
                           schema::DatabaseKind::Estimates);
}

// A folder holding both databases, made and filled once for the whole run of a benchmark
// program (the fill is given by the first caller).
inline const QString& databasesMadeOnce(
    const std::function<void(db::Transaction& catalogue, db::Transaction& estimates)>& fill) {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/norel-bench-XXXXXX"));
    static const QString path = [&] {
        db::Database catalogue, estimates;
        createDatabases(dir.path(), catalogue, estimates);
        db::Transaction c(catalogue), e(estimates);
        fill(c, e);
        c.commit();
        e.commit();
        return dir.path();
    }();
    return path;
}

inline void run(db::Transaction& tx, const QString& sql, const QVariantMap& params = {}) {
    db::executeSql(tx, sql, params);
}

struct EstimateShape {
    int costId = 1;
    int costSrvId = 1;
    int firstLineId = 1; // the lines' keys follow on from it; their numbers run from 1
    int lines = 200;
    int service = 1;
    std::vector<int> sections; // line i takes sections[i % size]
    QString costNumber = QStringLiteral("1");
    QString customer = QStringLiteral("Замовник");
    QString collectionName; // none: NULL
    QString lineName = QStringLiteral("Рядок");
};

// Writes the estimate, its collection and its lines. The line generator then restarts at the
// next round thousand past the lines' keys, so that the lines the calculation appends do not
// collide with them.
inline void makeEstimate(db::Transaction& e, const EstimateShape& shape) {
    run(e,
        QStringLiteral("INSERT INTO \"Cost\" (\"ID_Cost\", \"Cost_Number\", \"Cust_Name\") "
                       "VALUES (:id, :number, :customer)"),
        {{"id", shape.costId}, {"number", shape.costNumber}, {"customer", shape.customer}});
    run(e,
        QStringLiteral("INSERT INTO \"CostSrv\" (\"ID_CostSrv\", \"ID_Cost\", \"ID_Service\", "
                       "\"Number\", \"Name\") VALUES (:id, :cost, :service, 1, :name)"),
        {{"id", shape.costSrvId},
         {"cost", shape.costId},
         {"service", shape.service},
         {"name", shape.collectionName.isEmpty() ? QVariant() : QVariant(shape.collectionName)}});
    const int count = int(shape.sections.size());
    for (int i = 1; i <= shape.lines; ++i)
        run(e,
            QStringLiteral("INSERT INTO \"CostLnk\" (\"ID_CostLnk\", \"ID_Cost\", \"Number\", "
                           "\"ID_Service\", \"ID_ServiceList\", \"ID_ServiceType\", \"Name\") "
                           "VALUES (:id, :cost, :number, :service, :s, 0, :name)"),
            {{"id", shape.firstLineId + i - 1},
             {"cost", shape.costId},
             {"number", i},
             {"service", shape.service},
             {"s", shape.sections[size_t(i % count)]},
             {"name", shape.lineName}});
    const int next = ((shape.firstLineId + shape.lines) / 1000 + 1) * 1000;
    run(e, QStringLiteral("ALTER SEQUENCE ID_GEN_COSTLNK RESTART WITH %1").arg(next));
}

} // namespace benchdb
