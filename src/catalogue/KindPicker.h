#pragma once
// What the editors of section parameters and of notes share: choosing a parameter kind from the
// kind list, the divisors offered, and the kind's name as a short text column keeps it.

#include "data/module/TDM4.h"

class QComboBox;
class QWidget;

namespace catalogue {

// Shows the kind list to choose a kind for the field, which belongs to the row being edited; with
// `startOnCurrent` the list first stands on the kind the field holds. True when a kind was chosen.
bool pickKind(TDM4& dm, QWidget* owner, db::Field& kindField, bool startOnCurrent);

// The divisors a parameter or a condition is offered: 1, 10, ..., 1000000.
void offerDivisors(QComboBox* box);

// The kind's name as a text field of that size takes it (the kind's own name may be longer).
void copyKindName(db::Field& field, const QString& name);

} // namespace catalogue
