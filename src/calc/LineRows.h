#pragma once
// What the passes keep of one line while they work on it: its parameter rows and the working
// values the section's parameters give to the columns of the table of values.

#include "TCostCalc.h"

#include "data/vocabularies/Vocabularies.h"

#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace calc {

// One parameter row of the line, read once: the values pass changes none of them.
struct TCostCalc::ParamRow {
    QVariant key; // ID_CostParam
    int number = 0;
    int kind = 0; // ID_TypeParameter
    double value = 0;
    int idServiceList = 0;
    int typeKof = 0;
};

// The kinds of the line's parameter rows, each with its coefficient kind: read once for the line
// and kept up to date as rows are added, so that completing the line needs no search of its rows
// for every parameter and note.
struct TCostCalc::LineKinds {
    using Key = std::optional<qint64>;     // nullopt: NULL
    std::vector<std::pair<Key, Key>> rows; // ID_TypeParameter, ID_TypeKof

    // As a search of the rows finds a value: NULL (or an empty text) finds NULL, numbers by
    // their value.
    static Key keyOf(const QVariant& v) {
        if (!v.isValid() || v.isNull() ||
            (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return std::nullopt;
        return v.toLongLong();
    }
    void add(const QVariant& kind, const QVariant& typeKof) {
        rows.emplace_back(keyOf(kind), keyOf(typeKof));
    }
    bool has(const QVariant& kind) const {
        const Key k = keyOf(kind);
        for (const auto& row : rows)
            if (row.first == k) return true;
        return false;
    }
    bool has(const QVariant& kind, int typeKof) const {
        const Key k = keyOf(kind);
        for (const auto& row : rows)
            if (row.first == k && row.second == Key(typeKof)) return true;
        return false;
    }
};

// The line's working values for the table-of-values lookup.
struct TCostCalc::LineValues {
    double category = 0;
    // Ranges 1 to 3: from and to values, each with its set mark.
    double from[3] = {0, 0, 0};
    double to[3] = {0, 0, 0};
    bool fromSet[3] = {false, false, false};
    bool toSet[3] = {false, false, false};
    // The parameter kinds that gave the category and the range values (0: none), for telling
    // which values found no row.
    int categoryKind = 0;
    int fromKind[3] = {0, 0, 0};
    int toKind[3] = {0, 0, 0};
    double quantityA = 1.0;
    double quantityB = 1.0;
    int priceKind = 0;
    // A price parameter (codes 4, 5, 6) sets quantity A, B or both and the price kind.
    void setQuantity(int code, double x, int kind) {
        namespace C = vocab::TableColumn;
        if (code != C::PriceA && code != C::PriceB && code != C::PriceAB) return;
        if (code != C::PriceB) quantityA = x;
        if (code != C::PriceA) quantityB = x;
        priceKind = kind;
    }
    // The taken row of the table of values (key 0: none); firstRow when it is the table's first
    // row, taken because no row fits the values and no category is asked for.
    int tableKey = 0;
    bool firstRow = false;
    double A = 0, B = 0, daysA = 0, daysB = 0;
};

} // namespace calc
