/*
 * Provides two steps that search windows share: running a statement in the window's own query, and
 * moving along the hits, wrapping from the last back to the first.
 */
#include "SearchQuery.h"

#include "platform/ui/MessageBox.h"

#include <QWidget>

namespace catalogue {

void runSearch(db::DataSet& query, QWidget* findNext, const QString& sql,
               const QVariantMap& params) {
    query.close();
    findNext->setEnabled(false);
    try {
        query.selectSQL = sql;
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.open();
    } catch (const std::exception& e) {
        // The query is closed again after an error, so a half-opened query is never taken for a
        // result.
        query.close();
        ui::ShowError(e);
    }
    findNext->setEnabled(query.isActive());
}

void stepToNextHit(db::DataSet& query) {
    if (!query.isActive() || query.isEmpty()) return;
    // On the last row the step goes back to the first row instead of moving on.
    if (query.recNo() >= query.recordCount())
        query.first();
    else
        query.next();
}

} // namespace catalogue
