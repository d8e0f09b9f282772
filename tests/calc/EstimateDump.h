#pragma once
// An estimate's stored rows as text, one row a line, for comparing a calculation with a
// reference file: the estimate, its collections, and each line with its parameter and value rows.

#include "platform/db/Transaction.h"

#include <QList>
#include <QString>
#include <QStringList>

QString dumpEstimate(db::Transaction& estimates, int idCost);

// Makes the demo databases in the folder, runs the Calculate command on both demo estimates with
// the default settings and the decimal comma, and returns their stored rows.
QString calculatedDemo(const QString& folder);

// Opens the demo databases made in the folder, runs the statements on the estimates database,
// then the Calculate command on both demo estimates as calculatedDemo does, and returns their
// stored rows; `valueKeys`, when given, receives the keys of their value rows in the dump's order.
QString calculateDemoAgain(const QString& folder, const QStringList& statements,
                           QList<qint64>* valueKeys = nullptr);
