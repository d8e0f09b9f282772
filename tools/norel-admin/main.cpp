// norel-admin: makes the program's two databases in a folder, empty or with the demo data.

#include "Admin.h"

#include "platform/db/Error.h"
#include "platform/db/UserText.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTextStream>

#include <clocale>

namespace {

// Prints the command-line help to stderr and returns exit code 2, which sets a usage mistake apart
// from the code 1 used for a db::Error.
int usage() {
    QTextStream(stderr)
        << "Використання:\n"
           "  norel-admin create ПАПКА   створити порожні service.fdb і norel.fdb\n"
           "  norel-admin demo ПАПКА     створити їх з демонстраційними даними, шаблонами "
           "документів і фірмою\n"
           "  norel-admin info ПАПКА     показати таблиці обох баз і кількість рядків\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Switches the C library from its default "C" locale to the one the environment names.
    std::setlocale(LC_ALL, "");
    // Exactly a command and a folder are expected; any other argument count prints the help.
    if (argc != 3) return usage();
    const QString command = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    try {
        if (command == QLatin1String("create"))
            admin::createDatabases(folder);
        else if (command == QLatin1String("demo"))
            admin::createDemo(folder);
        else if (command == QLatin1String("info")) {
            QTextStream out(stdout);
            for (const QString& line : admin::describe(folder))
                out << line << '\n';
            // Info returns here, so the success line below is printed only after create or demo.
            return 0;
        } else
            return usage();
    } catch (const db::Error& e) {
        // A failed command prints db::userText's message for the user and exits with code 1.
        QTextStream(stderr) << db::userText(e) << '\n';
        return 1;
    }
    // Reports the absolute folder path; demo also mentions the templates and firm settings it
    // wrote.
    QTextStream(stdout) << QDir(folder).absolutePath() << ": service.fdb, norel.fdb"
                        << (command == QLatin1String("demo")
                                ? ", шаблони документів, налаштування фірми\n"
                                : "\n");
    return 0;
}
