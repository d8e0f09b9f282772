#pragma once
// Small readers and writers of dataset fields for the calculation: NULL numbers read as 0, NULL
// texts as empty, texts cut to their column, numbers written for the formula evaluator.

#include "platform/db/DataSet.h"

#include <QString>
#include <QVariant>

namespace calc {

inline QVariant value(db::DataSet& ds, const QString& field) {
    return ds.fieldByName(field).value();
}
inline double num(db::DataSet& ds, const QString& field) {
    return ds.fieldByName(field).asFloat();
}
inline int integer(db::DataSet& ds, const QString& field) {
    return ds.fieldByName(field).asInt();
}
inline QString text(db::DataSet& ds, const QString& field) {
    return ds.fieldByName(field).asString();
}
inline bool isNull(db::DataSet& ds, const QString& field) {
    return ds.fieldByName(field).isNull();
}
inline void put(db::DataSet& ds, const QString& field, const QVariant& v) {
    ds.fieldByName(field).setValue(v);
}

// Shows only the rows the filter text lets through.
inline void filterBy(db::DataSet& ds, const QString& filterText) {
    ds.setFiltered(false);
    ds.setFilter(filterText);
    ds.setFiltered(true);
}

// Writes a text that is only shown, cut to the length of its column, so that a long built text
// cannot make the post fail.
void putShown(db::DataSet& ds, const QString& field, const QString& text);

// The key of the current row, 0 when the dataset is closed or empty.
QVariant currentKey(db::DataSet& ds, const QString& field);

// A number in the user's format turned into the evaluator's: the decimal separator becomes ".".
QString formulaNumber(const QString& userText);

// Runs the body and then the clean-up, also when the body fails; a failing clean-up after a
// failed body does not hide the body's error.
template <class Body, class Cleanup> void runThen(Body&& body, Cleanup&& cleanup) {
    try {
        body();
    } catch (...) {
        try {
            cleanup();
        } catch (...) {
        }
        throw;
    }
    cleanup();
}

} // namespace calc
