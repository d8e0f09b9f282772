// One estimator as a program of its own, for the shared-use cases and the server benchmark: opens
// the data module on the server the environment names (NOREL_DB_SERVER, ISC_USER, ISC_PASSWORD)
// and calculates the estimates it is given, round after round, committing after each one.
//
//   norel-calc-client ROUNDS ID... [--hold] [--stop-in value|line]
//
// Each step goes to standard output as a line of its own, flushed at once:
//   ready                      the databases are open
//   calculated ID ROUND        the calculation of estimate ID in that round is committed
//   failed ID ROUND MESSAGE    the calculation stopped; the program ends with exit code 1
//   inside ID ROUND            (--stop-in) the calculation is halfway through its writes and
//                              waits there, uncommitted, for a line on standard input
// --hold waits after "ready" for a line on standard input before the first calculation, so that
// several clients can be started and then set to work at once.
// --stop-in stops once, in the first calculation after one has been committed: "value" once the
// first value row is written, "line" once the first line is posted (a general-provisions line
// appended, or else the first line's sum written). A line on standard input lets it go on; the
// end of the input ends the program without committing.

#include "StartupHosts.h"

#include "calc/TCostCalc.h"
#include "data/module/TDM4.h"
#include "platform/db/DataSet.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <vector>

namespace {

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A line on standard input; false at its end.
bool waitForGo() {
    char line[16];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

int usage() {
    std::fputs("usage: norel-calc-client ROUNDS ID... [--hold] [--stop-in value|line]\n", stderr);
    return 2;
}

// Wraps the dataset's after-post event so that `stop` runs after the rules' own handler.
void stopAfterPost(db::DataSet& ds, std::function<void()> stop) {
    ds.afterPost = [previous = ds.afterPost, stop = std::move(stop)](db::DataSet& d) {
        if (previous) previous(d);
        stop();
    };
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QString stopIn;
    if (const qsizetype at = args.indexOf(QStringLiteral("--stop-in")); at >= 0) {
        if (at + 1 >= args.size()) return usage();
        stopIn = args.at(at + 1);
        if (stopIn != QLatin1String("value") && stopIn != QLatin1String("line")) return usage();
        args.remove(at, 2);
    }
    const bool hold = args.removeAll(QStringLiteral("--hold")) > 0;
    bool ok = false;
    const int rounds = args.isEmpty() ? 0 : args.takeFirst().toInt(&ok);
    if (!ok || rounds < 1 || args.isEmpty()) return usage();
    std::vector<int> ids;
    for (const QString& a : args) {
        const int id = a.toInt(&ok);
        if (!ok) return usage();
        ids.push_back(id);
    }

    TDM4 dm;
    RecordingHost host;
    dm.DataModuleCreate(host);
    if (host.failed) {
        say(QStringLiteral("failed 0 0 ") + host.messages.join(u' '));
        return 1;
    }
    calc::TCostCalc calc(dm, [] { return settings::Settings(); });
    say(QStringLiteral("ready"));
    if (hold && !waitForGo()) return 0;

    int current = 0, round = 0;
    bool armed = false, stopped = false;
    if (!stopIn.isEmpty()) {
        auto stop = [&] {
            if (!armed) return;
            armed = false;
            say(QStringLiteral("inside %1 %2").arg(current).arg(round));
            if (!waitForGo()) std::_Exit(3);
        };
        stopAfterPost(stopIn == QLatin1String("value") ? dm.TsCostValue : dm.TsCostLnk, stop);
    }

    for (round = 1; round <= rounds; ++round) {
        for (const int id : ids) {
            current = id;
            try {
                if (!dm.TbCost.locate(QStringLiteral("ID_Cost"), id))
                    throw std::runtime_error("no such estimate");
                calc.nCalcClick();
                dm.ftrNorel.commitRetaining();
            } catch (const std::exception& e) {
                // A calculation's message has several lines; the report keeps to one.
                QString message = QString::fromUtf8(e.what());
                message.replace(u'\n', u' ');
                say(QStringLiteral("failed %1 %2 %3").arg(id).arg(round).arg(message));
                return 1;
            }
            say(QStringLiteral("calculated %1 %2").arg(id).arg(round));
            if (!stopIn.isEmpty() && !stopped) armed = stopped = true;
        }
    }
    return 0;
}
