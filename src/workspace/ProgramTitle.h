#pragma once
// The program's name and version as the main window's title shows them: "ЛІНВО 2.0.0.0 LT".

#include <QString>

inline QString programTitle(const QString& version) {
    return QStringLiteral("ЛІНВО ") + version + QStringLiteral(" LT");
}
