#pragma once
// The fields of a catalogue note's conditions 1 to 4, written as literals so that each is looked
// up once (the passes read them for every note of every line).

#include "platform/db/FieldName.h"

#include <optional>

namespace calc {

struct NoteConditionFields {
    db::FieldName kind;      // ID_TypeParameter…: the parameter kind the condition reads
    db::FieldName valueKind; // ID_TypeValue…: its comparison
    db::FieldName from;      // ValueFrom…
    db::FieldName to;        // ValueTo…
    db::FieldName byDefault; // Default…: the value a new parameter row gets
    db::FieldName divisor;   // Divisor…
    // Operator…: how it joins the conditions before it (none for the first)
    std::optional<db::FieldName> joined;
};

// Condition 1 to 4.
inline const NoteConditionFields& noteCondition(int condition) {
    static const NoteConditionFields fields[4] = {
        {"ID_TypeParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor",
         std::nullopt},
        {"ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2",
         db::FieldName("Operator2")},
        {"ID_TypeParameter3", "ID_TypeValue3", "ValueFrom3", "ValueTo3", "Default3", "Divisor3",
         db::FieldName("Operator3")},
        {"ID_TypeParameter4", "ID_TypeValue4", "ValueFrom4", "ValueTo4", "Default4", "Divisor4",
         db::FieldName("Operator4")},
    };
    return fields[condition < 1 ? 0 : condition > 4 ? 3 : condition - 1];
}

} // namespace calc
