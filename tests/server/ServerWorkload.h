#pragma once
// Several estimators at work on a private Firebird server: the demo databases put on it, copies
// of the demo's estimates so that each estimator has its own, calculating client programs, and
// what is stored of an estimate in a form two estimates can be compared by.

#include "FirebirdServer.h"
#include "TestDatabases.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Transaction;
}

namespace testing_support {

// The demo databases, made by the database tool in a folder of `work` and handed to the server
// (which must have been started with the aliases "service.fdb" and "norel.fdb").
void putDemoOnServer(const FirebirdServer& server, const TempFolder& work);

// The keys of the demo's estimates, in the order their copies are made.
const std::vector<int>& demoEstimates();

// Makes `copies` copies of each demo estimate as it stands (header, collections, lines,
// parameter and value rows, free fields), with plain SQL, and moves every generator of the
// estimates database past the keys now used. Returns the new estimates' keys, copy by copy, each
// copy's in the order of demoEstimates(). Commits.
std::vector<int> copyDemoEstimates(db::Transaction& estimates, int copies);

// What is stored of an estimate, its keys left out: the header's sums, the collections, lines,
// parameter rows and value rows in order, a text line each. Two estimates calculated alike from
// alike input give equal lists.
QStringList storedEstimate(db::Transaction& estimates, int idCost);

// Value rows whose line no longer exists.
int orphanValueRows(db::Transaction& estimates);

// A client program calculating estimates on the server (see CalcClient.cpp for its output).
class CalcClient {
public:
    struct Options {
        // Started held, it calculates nothing until go().
        bool held = false;
        // Where it stops inside a calculation: empty (nowhere), "value" or "line".
        QString stopIn;
    };
    CalcClient(const FirebirdServer& server, const QString& workFolder, const std::vector<int>& ids,
               int rounds, const Options& options);
    CalcClient(const FirebirdServer& server, const QString& workFolder, const std::vector<int>& ids,
               int rounds)
        : CalcClient(server, workFolder, ids, rounds, Options()) {}
    ~CalcClient();
    CalcClient(const CalcClient&) = delete;
    CalcClient& operator=(const CalcClient&) = delete;

    // Waits for an output line starting with `prefix` (up to timeoutMs, a bound against a hang)
    // and returns it; an empty string when the program ended or the time ran out first.
    QString waitFor(const QString& prefix, int timeoutMs = 60000);
    // Sets a held client to work.
    void go();
    // Waits for the program to end; true when it ended by itself with exit code 0.
    bool finish(int timeoutMs = 120000);
    // Ends the program with SIGKILL and waits until it is gone.
    void kill();
    // Every line it has written so far.
    QStringList output();
    // Lines "calculated ..." so far.
    int calculated();

private:
    void readLines();

    QProcess process_;
    QStringList lines_;
    QByteArray partial_;
    qsizetype seen_ = 0;
};

} // namespace testing_support
