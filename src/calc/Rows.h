#pragma once
// Small readers and writers of dataset fields for the calculation: NULL numbers read as 0, NULL
// texts as empty, texts cut to their column, numbers written for the formula evaluator.

#include "platform/db/DataSet.h"

#include <QString>
#include <QVariant>

#include <initializer_list>

namespace calc {

// A field by its name, written as a literal: looked up once.
inline db::Field& fieldOf(db::DataSet& ds, db::FieldName name) {
    return ds.fieldByLiteral(name);
}

inline QVariant value(db::DataSet& ds, db::FieldName field) {
    return fieldOf(ds, field).value();
}
inline double num(db::DataSet& ds, db::FieldName field) {
    return fieldOf(ds, field).asFloat();
}
inline int integer(db::DataSet& ds, db::FieldName field) {
    return fieldOf(ds, field).asInt();
}
inline QString text(db::DataSet& ds, db::FieldName field) {
    return fieldOf(ds, field).asString();
}
inline bool isNull(db::DataSet& ds, db::FieldName field) {
    return fieldOf(ds, field).isNull();
}
inline void put(db::DataSet& ds, db::FieldName field, const QVariant& v) {
    fieldOf(ds, field).setValue(v);
}

// Shows only the rows the filter text lets through.
inline void filterBy(db::DataSet& ds, const QString& filterText) {
    ds.setFiltered(false);
    ds.setFilter(filterText);
    ds.setFiltered(true);
}

// Writes a text that is only shown, cut to the length of its column, so that a long built text
// cannot make the post fail.
inline QString shownText(const db::Field& f, const QString& text) {
    return f.size() > 0 && text.size() > f.size() ? text.left(f.size()) : text;
}
inline void putShown(db::DataSet& ds, db::FieldName field, const QString& text) {
    db::Field& f = fieldOf(ds, field);
    f.setValue(shownText(f, text));
}

// Whether the field holds the value already, as a post would find it: NULL only equals NULL,
// numbers are compared by value, texts as putShown would write them.
inline bool holds(db::DataSet& ds, db::FieldName field, const QVariant& v) {
    db::Field& f = fieldOf(ds, field);
    const QVariant have = f.value();
    if (v.typeId() == QMetaType::QString) return f.asString() == shownText(f, v.toString());
    if (have.isNull() || v.isNull()) return have.isNull() && v.isNull();
    return have.toDouble() == v.toDouble();
}

// A field and the value it is to hold.
struct FieldValue {
    db::FieldName field;
    QVariant value;
};

// Writes the values in one edit of the current row, only when one of them differs from what the
// row holds: texts as putShown writes them.
inline bool putChanged(db::DataSet& ds, std::initializer_list<FieldValue> values) {
    bool same = true;
    for (const auto& [field, v] : values)
        same = same && holds(ds, field, v);
    if (same) return false;
    ds.edit();
    for (const auto& [field, v] : values) {
        if (v.typeId() == QMetaType::QString)
            putShown(ds, field, v.toString());
        else
            put(ds, field, v);
    }
    ds.post();
    return true;
}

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
