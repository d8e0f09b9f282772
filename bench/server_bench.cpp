// Calculations per second on a Firebird server with 1, 2 and 4 estimators at once. A private
// server on a loopback port holds the demo databases with a copy of the demo's two estimates for
// each client; each client is a program of its own that calculates its two estimates round after
// round, committing after each calculation. The time runs from the moment every client has its
// databases open until the last one is done: starting the programs is not counted.

#include "FirebirdServer.h"
#include "ServerWorkload.h"
#include "TestDatabases.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

using testing_support::CalcClient;

namespace {

constexpr int kRounds = 10;

void BM_ServerCalculations(benchmark::State& state) {
    const int clients = int(state.range(0));
    if (!testing_support::FirebirdServer::available()) {
        state.SkipWithError("the Firebird server is not installed");
        return;
    }
    testing_support::TempFolder work;
    testing_support::FirebirdServer server(
        {QStringLiteral("service.fdb"), QStringLiteral("norel.fdb")});
    testing_support::putDemoOnServer(server, work);
    testing_support::ServerEnvironment environment(server);
    std::vector<int> estimates;
    {
        db::Database database;
        database.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(database);
        estimates = testing_support::copyDemoEstimates(tx, clients);
    }
    const std::size_t perClient = testing_support::demoEstimates().size();
    // The first calculation of an estimate completes its lines and parameter rows; the rounds
    // measured recalculate what is there, as an estimator does while working on it.
    {
        CalcClient first(server, work.path(), estimates, 1);
        if (!first.finish()) {
            state.SkipWithError(first.output().join(u' ').toStdString().c_str());
            return;
        }
    }

    double seconds = 0;
    qint64 calculations = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CalcClient>> running;
        for (int c = 0; c < clients; ++c)
            running.push_back(std::make_unique<CalcClient>(
                server, work.path(),
                std::vector<int>(estimates.begin() + c * perClient,
                                 estimates.begin() + (c + 1) * perClient),
                kRounds, CalcClient::Options{.held = true, .stopIn = {}}));
        for (auto& client : running)
            if (client->waitFor(QStringLiteral("ready")).isEmpty()) {
                state.SkipWithError("a client did not open the databases");
                return;
            }
        QElapsedTimer timer;
        timer.start();
        for (auto& client : running)
            client->go();
        for (auto& client : running)
            if (!client->finish()) {
                state.SkipWithError(client->output().join(u' ').toStdString().c_str());
                return;
            }
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        calculations += qint64(clients) * kRounds * qint64(perClient);
    }
    state.counters["clients"] = clients;
    state.counters["calcs_per_sec"] = double(calculations) / seconds;
    state.counters["calcs_per_sec_per_client"] = double(calculations) / seconds / clients;
}
BENCHMARK(BM_ServerCalculations)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
