/*
 * Writes an estimate's stored rows as text, one row per line, and runs the Calculate command on
 * demo estimates 1 and 2 to produce that text. dumpEstimate lists the Cost row, its CostSrv rows,
 * then each CostLnk line followed by its CostParam and CostValue rows, every select with a fixed
 * order so two runs compare line by line. calculateDemo pins the decimal comma, creates the demo
 * databases when asked, works inside the folder, runs the given statements, calculates both
 * estimates and commits; calculatedDemo and calculateDemoAgain differ only in whether the
 * databases are created.
 */
#include "EstimateDump.h"
#include "StartupHosts.h"

#include "Admin.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "platform/db/Statement.h"
#include "platform/sys/FormatSettings.h"

#include <QDir>

#include <QStringList>

namespace {

// Invalid and null values both print as NULL, and strings are quoted, so an empty string stays
// distinct from NULL. Doubles use 15 significant digits, so 27770.7 prints as 27770.7 while a
// slightly different sum would print differently.
QString shown(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QString) return u'"' + v.toString() + u'"';
    return v.toString();
}

// "column=value" for each column, in the order given, for every row of the select.
void rows(QStringList& out, db::Transaction& tx, const QString& indent, const QString& sql,
          const QStringList& columns) {
    db::Statement s(tx, sql);
    s.execute();
    while (s.fetch()) {
        QStringList cells;
        for (const QString& c : columns)
            cells.append(c + u'=' + shown(s.value(c)));
        out.append(indent + cells.join(QStringLiteral("; ")));
    }
}

} // namespace

QString dumpEstimate(db::Transaction& tx, int idCost) {
    QStringList out;
    rows(out, tx, QString(),
         QStringLiteral("SELECT * FROM \"Cost\" WHERE \"ID_Cost\" = %1").arg(idCost),
         {"Cost_Number", "PDV", "Sum_Full", "Sum", "fSumParam"});
    rows(out, tx, QStringLiteral("  "),
         QStringLiteral("SELECT * FROM \"CostSrv\" WHERE \"ID_Cost\" = %1 ORDER BY \"Number\"")
             .arg(idCost),
         {"Number", "ID_Service", "Summ", "Sum_Field", "Sum_Cameral"});
    // The last sort key, ID_CostLnk, breaks ties between lines with the same service and number,
    // so the output order does not depend on storage order.
    db::Statement lines(
        tx, QStringLiteral("SELECT \"ID_CostLnk\" FROM \"CostLnk\" WHERE \"ID_Cost\" = %1 "
                           "ORDER BY \"ID_Service\", \"Number\", \"ID_CostLnk\"")
                .arg(idCost));
    lines.execute();
    // The keys are all read first, so the per-line selects below never run while this statement is
    // still being fetched.
    QList<qlonglong> keys;
    while (lines.fetch())
        keys.append(lines.value(0).toLongLong());
    for (qlonglong key : keys) {
        rows(out, tx, QStringLiteral("    line "),
             QStringLiteral("SELECT * FROM \"CostLnk\" WHERE \"ID_CostLnk\" = %1").arg(key),
             {"ID_Service", "Number", "ID_ServiceList", "ID_ServiceType", "Name", "Sum_Field",
              "Sum_Cameral", "Sum", "Kof", "KofA", "KofB", "KofDaysA", "KofDaysB", "DaysA", "DaysB",
              "Calculation"});
        rows(out, tx, QStringLiteral("      param "),
             QStringLiteral("SELECT * FROM \"CostParam\" WHERE \"ID_CostLnk\" = %1 "
                            "ORDER BY \"Number\", \"ID_CostParam\"")
                 .arg(key),
             {"Number", "ID_TypeParameter", "Name", "PValue", "ID_TypeKof", "ID_ServiceList"});
        rows(out, tx, QStringLiteral("      value "),
             QStringLiteral("SELECT * FROM \"CostValue\" WHERE \"ID_CostLnk\" = %1 "
                            "ORDER BY \"ID_TypeValue\", \"ID_CostValue\"")
                 .arg(key),
             {"ID_TypeValue", "ID_TypeCalc", "ID_ServiceTbl", "ID_TypeParameter", "ID_ServiceKof",
              "Name", "A", "B", "DaysA", "DaysB", "ParamA", "ParamB", "Formula", "Kof",
              "ID_TypeKof", "Description", "Calculation", "SumValue"});
    }
    // The trailing newline, together with the one calculateDemo adds, leaves a blank line between
    // the two estimates.
    return out.join(u'\n') + u'\n';
}

namespace {

QString calculateDemo(bool create, const QString& folder, const QStringList& statements,
                      QList<qint64>* valueKeys) {
    sys::FormatSettings comma;
    comma.decimalSeparator = u',';
    // The pinned settings last until calculateDemo returns, covering the calculation and the dump.
    const sys::PinnedFormatSettings pinned(comma);
    if (create) admin::createDemo(folder);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    QString text;
    {
        // The inner block ends the data module's lifetime before the previous working directory
        // comes back.
        TDM4 dm;
        RecordingHost host;
        dm.DataModuleCreate(host);
        if (host.failed) throw std::runtime_error(host.messages.join(u'\n').toStdString());
        for (const QString& sql : statements)
            db::executeSql(dm.ftrNorel, sql);
        calc::TCostCalc calc(dm, [] { return settings::Settings(); });
        for (int cost : {1, 2}) {
            // Positioning TbCost on the estimate picks the row that nCalcClick calculates.
            dm.TbCost.locate(QStringLiteral("ID_Cost"), cost);
            calc.nCalcClick();
            text += dumpEstimate(dm.ftrNorel, cost) + u'\n';
            if (!valueKeys) continue;
            // This ordering repeats the dump's line order, then the value order within each line,
            // so the keys line up with the value rows in the text.
            db::Statement keys(dm.ftrNorel,
                               QStringLiteral("SELECT v.\"ID_CostValue\" FROM \"CostValue\" v "
                                              "JOIN \"CostLnk\" l ON l.\"ID_CostLnk\" = "
                                              "v.\"ID_CostLnk\" WHERE l.\"ID_Cost\" = %1 ORDER BY "
                                              "l.\"ID_Service\", l.\"Number\", l.\"ID_CostLnk\", "
                                              "v.\"ID_TypeValue\", v.\"ID_CostValue\"")
                                   .arg(cost));
            keys.execute();
            while (keys.fetch())
                valueKeys->append(keys.value(0).toLongLong());
        }
        // Committing keeps the calculated rows for a later calculateDemoAgain on the same folder.
        dm.ftrNorel.commit();
    }
    QDir::setCurrent(previous);
    return text;
}

} // namespace

QString calculatedDemo(const QString& folder) {
    return calculateDemo(true, folder, {}, nullptr);
}

QString calculateDemoAgain(const QString& folder, const QStringList& statements,
                           QList<qint64>* valueKeys) {
    return calculateDemo(false, folder, statements, valueKeys);
}
