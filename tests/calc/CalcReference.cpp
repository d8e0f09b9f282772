// Writes the reference rows of the demo estimates: calc_reference [file], by default the
// reference file of the tests.

#include "EstimateDump.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString target =
        args.size() > 1 ? args[1] : QStringLiteral(NOREL_CALC_REFERENCE_DIR "/demo_estimates.txt");
    QTemporaryDir folder;
    QFile file(target);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
        return 1;
    }
    file.write(calculatedDemo(folder.filePath(QStringLiteral("demo"))).toUtf8());
    std::printf("%s\n", qPrintable(target));
    return 0;
}
