#pragma once
// A small prepared report for the export tests, and reading back what an export wrote.

#include "platform/report/Prepared.h"

#include <QByteArray>
#include <QString>

// Two A4 pages: Cyrillic texts in several fonts, the number 22468.2 shown as "22 468,20",
// a framed and filled cell spanning columns, lines, a picture, characters that need escaping.
report::PreparedReport sampleReport();

QByteArray readFile(const QString& fileName);
