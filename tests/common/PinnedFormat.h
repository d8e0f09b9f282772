#pragma once
// Test helper: the user's format pinned to a comma or a point, grouping with a plain blank.

#include "platform/sys/FormatSettings.h"

inline sys::FormatSettings formatWith(QChar decimalSeparator) {
    sys::FormatSettings settings;
    settings.decimalSeparator = decimalSeparator;
    settings.thousandSeparator = u' ';
    settings.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    return settings;
}
