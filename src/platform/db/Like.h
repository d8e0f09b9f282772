#pragma once
// Searching a text column for what the user typed, taken literally: LIKE with an escape character
// and the typed text as a parameter, never as part of the statement.

#include <QString>

namespace db {

// The condition that `column` (as written in the statement) contains the value of the parameter
// `param`, which is to be set to containsPattern() of the text looked for.
QString likeContains(const QString& column, const QString& param);
// The text anywhere: its '%' and '_' match only themselves.
QString containsPattern(const QString& text);

} // namespace db
