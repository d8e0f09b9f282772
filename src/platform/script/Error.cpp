/*
 * Builds script::Error. It turns the 1-based character offset into a line and column in the text
 * and composes the user message from the cause and that place. Run-time errors and errors without
 * a position keep the bare cause, and a place on the first line names only the column.
 */
#include "Error.h"

namespace script {

namespace {

struct Place {
    int line = 0;
    int column = 0;
};

Place placeOf(int position, const QString& text) {
    if (position <= 0) return {};
    Place place{1, 1};
    for (int i = 0; i < position - 1; ++i) {
        if (i < text.size() && text.at(i) == QLatin1Char('\n')) {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

QString composeMessage(Error::Kind kind, const QString& cause, Place place) {
    if (kind == Error::Kind::Runtime || place.line == 0) return cause;
    if (place.line == 1)
        return QStringLiteral("Помилка в позиції %1: %2").arg(place.column).arg(cause);
    return QStringLiteral("Помилка в рядку %1, позиції %2: %3")
        .arg(place.line)
        .arg(place.column)
        .arg(cause);
}

} // namespace

Error::Error(Kind kind, const QString& cause, int position, const QString& text)
    : kind_(kind), cause_(cause), position_(position) {
    const Place place = placeOf(position, text);
    line_ = place.line;
    column_ = place.column;
    message_ = composeMessage(kind, cause, place);
    // Kept as a member so what() can return a pointer that lives as long as the exception.
    utf8_ = message_.toUtf8();
}

void fail(const QString& cause, int position) {
    throw Error(Error::Kind::Runtime, cause, position);
}

} // namespace script
