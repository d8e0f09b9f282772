/*
 * Builds the two databases of a folder, either empty or loaded with the demo data, and reports
 * their row counts. make first checks that the folder holds neither database file. It then creates
 * each database and, for the demo, runs a resource script on it statement by statement, split by
 * splitSqlScript. createDemo goes on to copy the templates, write the demo firm's settings unless
 * a settings file is there, and calculate every estimate through the data module. If building or
 * calculating fails, both database files are removed and the error is passed on as a db::Error.
 */
#include "Admin.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "data/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/FileWrite.h"
#include "platform/sys/FormatSettings.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace admin {

namespace {

using schema::DatabaseKind;

// Because any existing database file stops the run here, the later removeDatabases can only take
// away files this run made.
void checkFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw db::Error(QStringLiteral("Не вдалося створити папку \"%1\"").arg(folder));
    for (DatabaseKind kind : {DatabaseKind::Catalogue, DatabaseKind::Estimates}) {
        const QString path = dir.filePath(schema::fileName(kind));
        if (QFileInfo::exists(path))
            throw db::Error(
                QStringLiteral("Файл \"%1\" вже існує: базу даних не перезаписано").arg(path));
    }
}

QString readScript(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Не знайдено сценарій \"%1\"").arg(resource));
    return QString::fromUtf8(file.readAll());
}

// The whole script runs in one transaction that is committed only after the generators are moved.
// A failing statement's error carries its first 200 characters, so the bad statement can be found
// in the script.
void load(db::Database& database, const QString& script, DatabaseKind kind) {
    db::Transaction tx(database);
    for (QString statement : splitSqlScript(script)) {
        // Memo lines are stored with CR LF, as the program's own editors write them.
        statement.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        statement.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        try {
            db::executeImmediate(tx, statement);
        } catch (const db::Error& e) {
            throw e.withMessage(e.message() + QStringLiteral("\n") + statement.left(200));
        }
    }
    // New rows must not collide with the loaded ones.
    schema::moveGeneratorsPast(tx, kind);
    tx.commit();
}

// Takes away both databases of the folder: a run that fails half-way leaves nothing it made, so
// that the next run can start afresh (the folder held neither when the run began).
void removeDatabases(const QString& folder) {
    for (DatabaseKind kind : {DatabaseKind::Catalogue, DatabaseKind::Estimates})
        QFile::remove(QDir(folder).filePath(schema::fileName(kind)));
}

// Creates the catalogue database, then the estimates one. With demo set, each is loaded from its
// own script before it is detached.
void make(const QString& folder, bool demo) {
    checkFolder(folder);
    const QDir dir(folder);
    try {
        for (DatabaseKind kind : {DatabaseKind::Catalogue, DatabaseKind::Estimates}) {
            const QString path = dir.filePath(schema::fileName(kind));
            db::Database database;
            schema::createDatabase(database, path, kind, db::Engine::Embedded);
            if (demo)
                load(database,
                     readScript(kind == DatabaseKind::Catalogue
                                    ? QStringLiteral(":/demo/service.sql")
                                    : QStringLiteral(":/demo/norel.sql")),
                     kind);
            database.detach();
        }
    } catch (const db::Error&) {
        // The databases are removed before the same error is thrown again to the caller.
        removeDatabases(folder);
        throw;
    }
}

// The data module opened without windows: what the program would show is kept for the error.
class QuietHost : public StartupHost {
public:
    // Log calls are dropped. Shown messages are collected and a failed start is remembered, so
    // that calculateEstimates can turn them into one error.
    void WriteLog(const QString&) override {}
    void CloseLog() override {}
    void ShowMessage(const QString& text) override { messages.append(text); }
    void StartFailed() override { failed = true; }
    QStringList messages;
    bool failed = false;
};

// Runs the Calculate command on every estimate of the folder, as the program started there does
// it: with the settings of the folder's settings file (general provisions appended, taxes) and
// the program's Ukrainian number format, whatever the locale this tool runs under.
void calculateEstimates(const QString& folder) {
    // The Ukrainian format stays pinned for as long as this object lives, that is, for the whole
    // calculation.
    const sys::PinnedFormatSettings formats(
        sys::FormatSettings::fromLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)));
    const QString start = QDir(folder).absolutePath();
    const settings::StartPaths paths{start, start};
    TDM4 dm;
    QuietHost host;
    // The folder's own files, not the server a workstation's environment may name.
    dm.DataModuleCreate(host, ModuleDatabases::embeddedIn(start));
    if (host.failed) throw db::Error(host.messages.join(QLatin1Char('\n')));
    QVariantList estimates;
    {
        db::Statement keys(dm.ftrNorel,
                           QStringLiteral("SELECT \"ID_Cost\" FROM \"Cost\" ORDER BY \"ID_Cost\""));
        keys.execute();
        while (keys.fetch())
            estimates.append(keys.value(0));
    }
    calc::TCostCalc calc(dm, calc::settingsOfStartFolder(paths));
    for (const QVariant& id : estimates) {
        // Locate moves TbCost onto the estimate. nCalcClick is then called with no key, once per
        // estimate.
        if (!dm.TbCost.locate(QStringLiteral("ID_Cost"), id))
            throw db::Error(QStringLiteral("Кошторис з ключем %1 не знайдено").arg(id.toString()));
        try {
            calc.nCalcClick();
        } catch (const calc::CalcError& e) {
            throw db::Error(
                QStringLiteral("Кошторис № %1 не розраховано: %2")
                    .arg(dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(),
                         e.message()));
        }
    }
    // One commit at the end keeps the totals of all the estimates together.
    dm.ftrNorel.commit();
}

} // namespace

// Splits a script at semicolons that are outside single or double quotes. A doubled quote inside a
// quoted text stays part of it, and a -- comment is dropped up to its newline. Each statement is
// trimmed and empty ones are skipped: "INSERT ... 'a;b'; -- x\nSELECT 1" gives two statements. An
// unclosed quote takes the rest of the script into the last statement.
QStringList splitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty()) statements.append(s);
        current.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            current += script[i++];
            while (i < n) {
                const QChar d = script[i++];
                current += d;
                if (d == c) {
                    // In 'O''Brien' the second quote is copied and the quoted text goes on, rather
                    // than ending at "O".
                    if (i < n && script[i] == c) {
                        current += script[i++];
                        continue;
                    }
                    break;
                }
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char(';')) {
            flush();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    // A last statement without a closing semicolon is still kept.
    flush();
    return statements;
}

void createDatabases(const QString& folder) {
    make(folder, false);
}

// For each database, the file name is followed by one line per schema table giving its row count.
QStringList describe(const QString& folder) {
    QStringList lines;
    const QDir dir(folder);
    for (DatabaseKind kind : {DatabaseKind::Catalogue, DatabaseKind::Estimates}) {
        db::Database database;
        database.attach(dir.filePath(schema::fileName(kind)), db::Engine::Embedded);
        db::Transaction tx(database);
        lines.append(schema::fileName(kind));
        for (const schema::Table& t : schema::tables(kind)) {
            const qint64 rows =
                db::selectValue(
                    tx, QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::sqlName(t.name)))
                    .toLongLong();
            // The width -16 pads the table name on the right to 16 characters, so the counts line
            // up.
            lines.append(QStringLiteral("  %1: %2").arg(t.name, -16).arg(rows));
        }
        tx.commit();
    }
    return lines;
}

// Settings and templates come after the databases exist. Only a calculation failure is caught
// here, and then the two databases are removed.
void createDemo(const QString& folder) {
    make(folder, true);
    copyTemplates(folder);
    writeDemoSettings(folder);
    // The estimates are shown with their totals from the first start, as Calculate leaves them.
    try {
        calculateEstimates(folder);
    } catch (const db::Error&) {
        removeDatabases(folder);
        throw;
    }
}

// The fixed firm details written into the demo folder's settings file.
settings::Settings demoFirm() {
    settings::Settings s;
    s.firm = QStringLiteral("ТОВ \"Геодезичне бюро «Меридіан»\"");
    s.boss = QStringLiteral("Бондаренко Сергій Миколайович");
    s.bossPos = QStringLiteral("Директор");
    s.bossPos2 = QStringLiteral("директора");
    s.bossDoc = QStringLiteral("статуту");
    s.worker = QStringLiteral("Ткаченко Марина Олегівна");
    s.workerPos = QStringLiteral("Інженер-землевпорядник");
    s.code = QStringLiteral("38765432");
    s.license = QStringLiteral("№ 2024-0153");
    s.bank = QStringLiteral("IBAN UA213223130000026007233566001 в АТ \"Умовний банк\", МФО 300000");
    s.city = QStringLiteral("м. Київ");
    s.address = QStringLiteral("03150, м. Київ, вул. Велика Васильківська, 100, оф. 12");
    s.phone = QStringLiteral("+380 44 200 10 20");
    s.eMail = QStringLiteral("office@meridian.example.com");
    s.ndsCode = QStringLiteral("387654326591");
    return s;
}

void writeDemoSettings(const QString& folder) {
    // A settings file already there may be a real firm's: it is kept as it is.
    if (QFileInfo::exists(settings::settingsFile(folder))) return;
    // A file error is passed on as a db::Error, the one error type this tool's functions throw.
    try {
        demoFirm().saveFirm(folder);
    } catch (const sys::FileError& e) {
        throw db::Error(e.message());
    }
}

// The names of the files under :/templates, sorted by name.
QStringList templateNames() {
    return QDir(QStringLiteral(":/templates")).entryList(QDir::Files, QDir::Name);
}

// Copies each template that the folder lacks and returns the names copied; if the folder already
// holds one of three templates, the other two are returned. tryWriteFile gives a reason only when
// writing fails, and that reason is added to the error.
QStringList copyTemplates(const QString& folder) {
    const QDir dir(folder);
    QStringList copied;
    for (const QString& name : templateNames()) {
        const QString target = dir.filePath(name);
        if (QFileInfo::exists(target)) continue;
        QFile source(QStringLiteral(":/templates/") + name);
        const QString failed = QStringLiteral("Не вдалося записати шаблон \"%1\"").arg(target);
        if (!source.open(QIODevice::ReadOnly)) throw db::Error(failed);
        if (const auto why = sys::tryWriteFile(target, source.readAll()))
            throw db::Error(failed + QStringLiteral(": ") + *why);
        copied.append(name);
    }
    return copied;
}

} // namespace admin
