#pragma once
// Shared by the report tests: in-memory tables as the data, a template built in code and the
// prepared pages written as text.

#include "platform/report/Data.h"
#include "platform/report/MemoryData.h"
#include "platform/report/Prepared.h"
#include "platform/report/Template.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace reporttest {

using TableCursor = report::MemoryTable;
using Tables = report::MemoryData;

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
