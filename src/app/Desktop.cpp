#include "app/Desktop.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

void prepareDesktop() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // Qt's standard texts ("Скасувати" on a Cancel button) come from its own translations.
    static QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_uk"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    // The same pictures whatever the desktop's own theme is (or when there is none, as on a
    // plain X server, where Qt looks for themes nowhere but in its resources).
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}
