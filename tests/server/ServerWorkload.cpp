/*
 * Sets up the server tests and drives them: it puts the demo databases in the server's data
 * folder, copies the demo estimates under shifted keys so that each client gets estimates of its
 * own, reads an estimate back as text lines that a copy and its source share, counts value rows
 * left without their line, and runs the calculating client program as a child process. CalcClient
 * passes the server address and credentials in the child's environment and the rounds and estimate
 * ids as arguments. Its waitFor, output, calculated, finish and kill all collect the child's
 * standard output through readLines into one list of whole lines.
 */
#include "ServerWorkload.h"

#include "Admin.h"
#include "data/schema/Schema.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <stdexcept>

#ifndef NOREL_CALC_CLIENT
#error "NOREL_CALC_CLIENT must name the client program"
#endif

namespace testing_support {

namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// The key columns that tie rows to one estimate; a copy moves them all by the same offset.
bool isEstimateKey(const QString& column) {
    // A prefix test, so "ID_CostLnk", "ID_CostSrv", "ID_CostParam" and the other "ID_Cost…" keys
    // count too: every key of a copied row moves by the shift, and the links between its tables
    // stay intact.
    return column.startsWith(QLatin1String("ID_Cost"));
}

// The rows of the tables a copy takes, as a condition on the estimates to copy.
struct CopiedTable {
    const char* name;
    const char* rowsOf; // %1: the list of estimate keys
};
// The conditions always name the demo's source estimates, so a later copy takes only the original
// rows and never an earlier copy, whose keys were already shifted.
const CopiedTable kCopied[] = {
    {"Cost", R"("ID_Cost" IN (%1))"},
    {"CostSrv", R"("ID_Cost" IN (%1))"},
    {"CostLnk", R"("ID_Cost" IN (%1))"},
    {"CostParam",
     R"("ID_CostLnk" IN (SELECT "ID_CostLnk" FROM "CostLnk" WHERE "ID_Cost" IN (%1)))"},
    {"CostValue",
     R"("ID_CostLnk" IN (SELECT "ID_CostLnk" FROM "CostLnk" WHERE "ID_Cost" IN (%1)))"},
    {"CostField", R"("ID_Cost" IN (%1))"},
};

const schema::Table& table(const QString& name) {
    const schema::Table* t = schema::findTable(name);
    if (!t) fail(QStringLiteral("no table ") + name);
    return *t;
}

// Every value of the statement's current row as one line of text.
QString rowText(const db::Statement& st) {
    // A null shows as "<null>" so that it stays apart from an empty string; the values are joined
    // in column order.
    QStringList values;
    for (int i = 0; i < st.fieldCount(); ++i) {
        const QVariant v = st.value(i);
        values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return values.join(QStringLiteral("; "));
}

} // namespace

// The demo is made in the work folder first; QFile::copy does not overwrite, so a file already in
// the data folder makes this throw.
void putDemoOnServer(const FirebirdServer& server, const TempFolder& work) {
    const QString made = work.file(QStringLiteral("demo"));
    admin::createDemo(made);
    for (const QString& name : {QStringLiteral("service.fdb"), QStringLiteral("norel.fdb")})
        if (!QFile::copy(QDir(made).filePath(name), QDir(server.dataFolder()).filePath(name)))
            fail(QStringLiteral("cannot hand %1 to the server").arg(name));
}

const std::vector<int>& demoEstimates() {
    static const std::vector<int> ids{1, 2};
    return ids;
}

std::vector<int> copyDemoEstimates(db::Transaction& estimates, int copies) {
    QStringList sources;
    int largest = 0;
    for (const int id : demoEstimates()) {
        sources.append(QString::number(id));
        largest = std::max(largest, id);
    }
    // Every key of the copies lies above every key there is.
    int offset = 0;
    for (const CopiedTable& c : kCopied) {
        const schema::Table& t = table(QString::fromLatin1(c.name));
        offset = std::max(
            offset,
            db::selectValue(estimates, QStringLiteral("SELECT MAX(%1) FROM %2")
                                           .arg(schema::sqlName(t.key), schema::sqlName(t.name)))
                .toInt());
    }
    offset = (offset / 1000 + 1) * 1000;

    std::vector<int> made;
    for (int copy = 0; copy < copies; ++copy) {
        // Copy n is shifted by offset × (n + 1). With offset 2000 and demo ids {1, 2}, two copies
        // return 2001, 2002, 4001, 4002, grouped per copy in demoEstimates order, which the
        // callers slice by.
        const int shift = offset * (copy + 1);
        for (const CopiedTable& c : kCopied) {
            const schema::Table& t = table(QString::fromLatin1(c.name));
            QStringList columns, values;
            for (const schema::Column& column : t.columns) {
                const QString name = schema::sqlName(column.name);
                columns.append(name);
                values.append(isEstimateKey(column.name)
                                  ? QStringLiteral("%1 + %2").arg(name).arg(shift)
                                  : name);
            }
            db::executeSql(
                estimates,
                QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
                    .arg(schema::sqlName(t.name), columns.join(QStringLiteral(", ")),
                         values.join(QStringLiteral(", ")),
                         QString::fromLatin1(c.rowsOf).arg(sources.join(QStringLiteral(", ")))));
        }
        for (const int id : demoEstimates())
            made.push_back(id + shift);
    }
    // New rows of every client take their keys from the generators: past the copies' keys.
    schema::moveGeneratorsPast(estimates, schema::DatabaseKind::Estimates);
    // Commits the caller's transaction, so the copies are visible to the client processes.
    estimates.commit();
    return made;
}

// Every line is "Table:values" without the key and time stamp columns, so a copy compares equal to
// its source. Ordering by line number and then by keys gives a fixed order, and a copy keeps its
// source's order because all its keys moved by the same amount.
QStringList storedEstimate(db::Transaction& estimates, int idCost) {
    // Each table's columns but its keys and time stamps, its rows in the estimate's order.
    struct Part {
        const char* table;
        const char* from;
        const char* order;
    };
    static const Part parts[] = {
        {"Cost", R"("Cost" t WHERE t."ID_Cost" = :id)", "1"},
        {"CostSrv", R"("CostSrv" t WHERE t."ID_Cost" = :id)", R"(t."Number", t."ID_CostSrv")"},
        {"CostLnk", R"("CostLnk" t WHERE t."ID_Cost" = :id)",
         R"(t."ID_Service", t."Number", t."ID_CostLnk")"},
        {"CostParam",
         R"("CostParam" t JOIN "CostLnk" l ON l."ID_CostLnk" = t."ID_CostLnk" WHERE l."ID_Cost" = :id)",
         R"(l."ID_Service", l."Number", l."ID_CostLnk", t."Number", t."ID_CostParam")"},
        {"CostValue",
         R"("CostValue" t JOIN "CostLnk" l ON l."ID_CostLnk" = t."ID_CostLnk" WHERE l."ID_Cost" = :id)",
         R"(l."ID_Service", l."Number", l."ID_CostLnk", t."ID_CostValue")"},
    };
    QStringList lines;
    for (const Part& p : parts) {
        const schema::Table& t = table(QString::fromLatin1(p.table));
        QStringList columns;
        for (const schema::Column& c : t.columns)
            if (!isEstimateKey(c.name) && c.type != schema::ColumnType::Timestamp)
                columns.append(QStringLiteral("t.") + schema::sqlName(c.name));
        db::Statement st(estimates,
                         QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(columns.join(QStringLiteral(", ")), QString::fromLatin1(p.from),
                                  QString::fromLatin1(p.order)));
        st.setParam(QStringLiteral("id"), idCost);
        st.execute();
        while (st.fetch())
            lines.append(t.name + QLatin1Char(':') + rowText(st));
    }
    return lines;
}

// Counts CostValue rows whose ID_CostLnk matches no CostLnk row; a count above zero means lines
// were deleted without their values.
int orphanValueRows(db::Transaction& estimates) {
    return db::selectValue(estimates,
                           QStringLiteral("SELECT COUNT(*) FROM \"CostValue\" v WHERE NOT EXISTS "
                                          "(SELECT 1 FROM \"CostLnk\" l WHERE l.\"ID_CostLnk\" = "
                                          "v.\"ID_CostLnk\")"))
        .toInt();
}

CalcClient::CalcClient(const FirebirdServer& server, const QString& workFolder,
                       const std::vector<int>& ids, int rounds, const Options& options) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NOREL_DB_SERVER"), server.address());
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), QString::fromLatin1(server.password()));
    // The arguments are the rounds, the estimate ids, then the optional "--hold" and "--stop-in
    // <point>".
    QStringList args{QString::number(rounds)};
    for (const int id : ids)
        args.append(QString::number(id));
    if (options.held) args << QStringLiteral("--hold");
    if (!options.stopIn.isEmpty()) args << QStringLiteral("--stop-in") << options.stopIn;
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(workFolder);
    // Its messages belong in the test's output, not in the lines it reports by.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(NOREL_CALC_CLIENT), args);
    // Throws if the child has not started within 10 s.
    if (!process_.waitForStarted(10000))
        fail(QStringLiteral("the client program did not start: ") + process_.errorString());
}

// A client left running is killed, so a failed assertion leaves no process behind.
CalcClient::~CalcClient() {
    if (process_.state() != QProcess::NotRunning) kill();
}

// Bytes after the last newline wait in partial_. For example, "ready\nins" yields the line "ready"
// and keeps "ins" until the rest arrives.
void CalcClient::readLines() {
    partial_ += process_.readAllStandardOutput();
    qsizetype end;
    while ((end = partial_.indexOf('\n')) >= 0) {
        lines_.append(QString::fromUtf8(partial_.left(end)));
        partial_.remove(0, end + 1);
    }
}

QString CalcClient::waitFor(const QString& prefix, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Once it has ended, what it wrote last is still to be read.
        const bool running = process_.state() != QProcess::NotRunning;
        readLines();
        // seen_ is a cursor kept across calls: each line is matched at most once, and lines
        // skipped on the way to a match are not searched again. The whole line is returned; a null
        // string means the child ended or the time ran out first.
        for (; seen_ < lines_.size(); ++seen_)
            if (lines_.at(seen_).startsWith(prefix)) return lines_.at(seen_++);
        if (!running || deadline.hasExpired()) return {};
        // At least 1 ms, so a deadline that is nearly over still waits rather than passing zero.
        process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

// Writes one "go" line to the child's standard input and waits up to 10 s for it to be written.
void CalcClient::go() {
    process_.write("go\n");
    process_.waitForBytesWritten(10000);
}

// Returns false on timeout and leaves the child running for the destructor; returns true only for
// a normal exit with code 0.
bool CalcClient::finish(int timeoutMs) {
    if (!process_.waitForFinished(timeoutMs)) return false;
    readLines();
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

// Kills the child outright, then reads what it wrote before dying.
void CalcClient::kill() {
    process_.kill();
    process_.waitForFinished(30000);
    readLines();
}

QStringList CalcClient::output() {
    readLines();
    return lines_;
}

// Counts over the whole output, including lines that waitFor has already passed.
int CalcClient::calculated() {
    int n = 0;
    for (const QString& line : output())
        if (line.startsWith(QLatin1String("calculated "))) ++n;
    return n;
}

} // namespace testing_support
