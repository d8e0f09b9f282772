#include "app/Desktop.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

void prepareDesktop() {
    // Qt's standard texts ("Скасувати" on a Cancel button) come from its own translations.
    static QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    // The same pictures whatever the desktop's own theme is (or when there is none).
    QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}
