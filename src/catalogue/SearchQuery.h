#pragma once
// What the catalogue's search windows share: running the statement of a search in their own query
// and stepping through its hits.

#include "platform/db/DataSet.h"

class QWidget;

namespace catalogue {

// Closes the query and disables the find-next button, runs the statement with its parameters (a
// database error is shown and leaves the query closed), and enables the button when the query is
// open.
void runSearch(db::DataSet& query, QWidget* findNext, const QString& sql,
               const QVariantMap& params);
// The next hit, from the last back to the first; nothing without hits.
void stepToNextHit(db::DataSet& query);

} // namespace catalogue
