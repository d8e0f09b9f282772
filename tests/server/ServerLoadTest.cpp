// Estimators at work on one server at the same time, each a program of its own: several
// calculating their estimates round after round, and one killed halfway through a calculation.
// What is stored afterwards is compared with what one calculation of the same estimate stores.

#include "FirebirdServer.h"
#include "ServerWorkload.h"
#include "TestDatabases.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using testing_support::CalcClient;
using testing_support::FirebirdServer;
using testing_support::ServerEnvironment;
using testing_support::TempFolder;

namespace {

class ServerLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FirebirdServer::available())
            << "the Firebird server is not installed (scripts/setup installs it)";
        server = std::make_unique<FirebirdServer>(
            QStringList{QStringLiteral("service.fdb"), QStringLiteral("norel.fdb")});
        testing_support::putDemoOnServer(*server, work);
        environment = std::make_unique<ServerEnvironment>(*server);
    }
    void TearDown() override {
        environment.reset();
        server.reset();
    }

    std::vector<int> copyDemo(int copies) {
        db::Database estimates;
        estimates.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(estimates);
        return testing_support::copyDemoEstimates(tx, copies);
    }

    // The demo's estimates calculated once by one client: what every copy must store after any
    // number of calculations.
    void calculateReferences() {
        CalcClient once(*server, work.path(), testing_support::demoEstimates(), 1);
        ASSERT_TRUE(once.finish()) << once.output().join(u'\n').toStdString();
        for (const int id : testing_support::demoEstimates()) {
            references[id] = stored(id);
            ASSERT_FALSE(references[id].filter(QStringLiteral("CostValue:")).isEmpty());
        }
    }

    // What a fresh connection reads of the estimate: committed data only.
    QStringList stored(int idCost) {
        db::Database estimates;
        estimates.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(estimates);
        return testing_support::storedEstimate(tx, idCost);
    }
    int orphans() {
        db::Database estimates;
        estimates.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(estimates);
        return testing_support::orphanValueRows(tx);
    }

    TempFolder work;
    std::unique_ptr<FirebirdServer> server;
    std::unique_ptr<ServerEnvironment> environment;
    std::map<int, QStringList> references;
};

TEST_F(ServerLoad, FourClientsCalculatingTheirOwnEstimatesLoseAndDoubleNothing) {
    constexpr int kClients = 4, kRounds = 3;
    const std::vector<int> copies = copyDemo(kClients);
    calculateReferences();
    const std::size_t perClient = testing_support::demoEstimates().size();

    std::vector<std::unique_ptr<CalcClient>> clients;
    for (int c = 0; c < kClients; ++c) {
        const std::vector<int> own(copies.begin() + c * perClient,
                                   copies.begin() + (c + 1) * perClient);
        clients.push_back(std::make_unique<CalcClient>(
            *server, work.path(), own, kRounds, CalcClient::Options{.held = true, .stopIn = {}}));
    }
    // All four at work together, once each has its databases open.
    for (auto& client : clients)
        ASSERT_EQ(client->waitFor(QStringLiteral("ready")), QStringLiteral("ready"))
            << client->output().join(u'\n').toStdString();
    for (auto& client : clients)
        client->go();
    for (auto& client : clients) {
        EXPECT_TRUE(client->finish()) << client->output().join(u'\n').toStdString();
        EXPECT_EQ(client->calculated(), kRounds * int(perClient));
    }

    for (std::size_t i = 0; i < copies.size(); ++i) {
        const int source = testing_support::demoEstimates()[i % perClient];
        SCOPED_TRACE(
            QStringLiteral("estimate %1, a copy of %2").arg(copies[i]).arg(source).toStdString());
        EXPECT_EQ(stored(copies[i]), references[source]);
    }
    EXPECT_EQ(orphans(), 0);
}

// A client calculates an estimate and commits, then is killed inside the calculation of another
// whose number of plots has been changed since it was last calculated: after the first line's old
// value rows are deleted and a new one written, or after every value row and the first line's sum
// are rewritten. The first estimate stays as calculated, the other as it was committed, with
// nothing of the half-done calculation; another client then calculates it as soon as the server has
// let the dead connection go, to what the first one stores.
TEST_F(ServerLoad, AClientKilledMidCalculationLeavesTheLastCommittedState) {
    // Copies of the demo's second estimate, whose lines come from two collections.
    std::vector<int> estimates;
    {
        const std::vector<int> copies = copyDemo(4);
        for (std::size_t i = 1; i < copies.size(); i += testing_support::demoEstimates().size())
            estimates.push_back(copies[i]);
    }
    // Per stop point the estimate calculated before the kill and the one killed in.
    const std::pair<int, int> pairs[] = {{estimates[2], estimates[0]},
                                         {estimates[3], estimates[1]}};
    {
        CalcClient once(*server, work.path(), {estimates[0], estimates[1]}, 1);
        ASSERT_TRUE(once.finish()) << once.output().join(u'\n').toStdString();
        db::Database database;
        database.attach(QStringLiteral("norel.fdb"));
        db::Transaction tx(database);
        // Three plots in place of two, as the estimator would type it.
        for (const int id : estimates)
            db::executeSql(tx, QStringLiteral("UPDATE \"CostParam\" SET \"PValue\" = 3 WHERE "
                                              "\"ID_TypeParameter\" = 4 AND \"ID_CostLnk\" IN "
                                              "(SELECT \"ID_CostLnk\" FROM \"CostLnk\" WHERE "
                                              "\"ID_Cost\" = %1)")
                                   .arg(id));
        tx.commit();
    }

    const char* const stopPoints[] = {"value", "line"};
    for (std::size_t i = 0; i < std::size(stopPoints); ++i) {
        SCOPED_TRACE(stopPoints[i]);
        const auto [done, halfDone] = pairs[i];
        const QStringList before = stored(halfDone);

        CalcClient victim(*server, work.path(), {done, halfDone}, 1,
                          {.held = false, .stopIn = QString::fromLatin1(stopPoints[i])});
        ASSERT_EQ(victim.waitFor(QStringLiteral("inside ")),
                  QStringLiteral("inside %1 1").arg(halfDone))
            << victim.output().join(u'\n').toStdString();
        ASSERT_EQ(victim.calculated(), 1);

        // Its uncommitted rows are there: another client is stopped by them.
        {
            CalcClient meanwhile(*server, work.path(), {halfDone}, 1);
            EXPECT_FALSE(meanwhile.finish());
            EXPECT_TRUE(meanwhile.output().join(u'\n').contains(QStringLiteral("інший користувач")))
                << meanwhile.output().join(u'\n').toStdString();
        }

        victim.kill();
        EXPECT_EQ(stored(halfDone), before) << "nothing of the calculation killed";
        const QStringList recalculated = stored(done);
        ASSERT_NE(recalculated, before) << "the change shows in the figures";

        // The server rolls the dead connection's work back once it notices the connection gone;
        // until then its rows still count as being changed. Try again for a while.
        bool calculated = false;
        QStringList lastOutput;
        for (int attempt = 0; attempt < 50 && !calculated; ++attempt) {
            if (attempt > 0) QThread::msleep(200);
            CalcClient survivor(*server, work.path(), {halfDone}, 1);
            calculated = survivor.finish();
            lastOutput = survivor.output();
            if (!calculated) {
                ASSERT_TRUE(lastOutput.join(u'\n').contains(QStringLiteral("інший користувач")))
                    << lastOutput.join(u'\n').toStdString();
            }
        }
        ASSERT_TRUE(calculated) << lastOutput.join(u'\n').toStdString();
        EXPECT_EQ(stored(halfDone), recalculated);
        EXPECT_EQ(orphans(), 0);
    }
}

// Two estimators calculate an estimate that has no general-provisions line yet at the same
// moment: the first has appended the line and not yet committed when the second calculates and
// commits. Whichever is stopped says that another user is changing the estimate; the estimate
// ends with one general-provisions line per collection and the totals of one calculation.
TEST_F(ServerLoad, TwoClientsCalculatingANewEstimateAtOnceAppendItsGeneralProvisionsOnce) {
    const std::vector<int> copies = copyDemo(1);
    calculateReferences();
    const int first = copies.at(0), fresh = copies.at(1);

    CalcClient a(*server, work.path(), {first, fresh}, 1, {.held = false, .stopIn = "line"});
    ASSERT_EQ(a.waitFor(QStringLiteral("inside ")), QStringLiteral("inside %1 1").arg(fresh))
        << a.output().join(u'\n').toStdString();
    CalcClient b(*server, work.path(), {fresh}, 1);
    const bool bCalculated = b.finish();
    a.go();
    const bool aCalculated = a.finish();

    for (auto [client, calculated] : {std::pair{&a, aCalculated}, std::pair{&b, bCalculated}}) {
        const QString output = client->output().join(u'\n');
        if (!calculated) {
            EXPECT_TRUE(output.contains(QStringLiteral("інший користувач")))
                << output.toStdString();
        }
    }
    ASSERT_TRUE(aCalculated || bCalculated);
    EXPECT_EQ(stored(fresh), references[testing_support::demoEstimates().at(1)]);
    EXPECT_EQ(orphans(), 0);
}

} // namespace
