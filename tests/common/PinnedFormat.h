#pragma once
// Test helper: the user's format pinned to a comma or a point, grouping with a plain blank.

#include "common/FormatSettings.h"

inline common::FormatSettings formatWith(QChar decimalSeparator) {
    common::FormatSettings settings;
    settings.decimalSeparator = decimalSeparator;
    settings.thousandSeparator = u' ';
    settings.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    return settings;
}
