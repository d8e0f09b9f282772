#pragma once
// Prepared documents (".fp3"): the finished pages kept on disk, pictures included, so that a
// document opens again without the databases it came from.

#include "Prepared.h"

#include <QByteArray>
#include <QString>

namespace report {

// Writes the whole file or nothing; false (with error, in Ukrainian) when it cannot.
bool savePrepared(const PreparedReport& report, const QString& fileName, QString* error = nullptr);
// Reads a prepared document; false (with error naming the file) when it is missing, damaged or
// of a later version.
bool loadPrepared(const QString& fileName, PreparedReport& report, QString* error = nullptr);

// The same on bytes, for tests and the clipboard.
QByteArray preparedToBytes(const PreparedReport& report);
bool preparedFromBytes(const QByteArray& bytes, PreparedReport& report, QString* error = nullptr);

} // namespace report
