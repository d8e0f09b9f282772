#pragma once
// The ways the running program is asked to end, each closing the main window as on a confirmed
// exit: the termination signals (SIGTERM, SIGINT, SIGHUP) and the desktop session; and the watch
// that ends the run in time when the window cannot, because it waits on a database server that
// does not answer. The program's entry and the tests that run it as a child set it up alike.

#include "app/QuitWatch.h"
#include "platform/sys/TerminationSignals.h"

#include <QPointer>

class TMain;

class EndRequests {
public:
    // Once the databases are open: the database client's own signal handlers, which would only
    // cut the connections, are replaced here, after it has put them in place.
    explicit EndRequests(TMain& main);
    ~EndRequests();
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // The process's exit status, for the status the message loop ended with: 1 when the run's
    // end left work unsaved (a call to the server cut short, a database not committed).
    int exitStatus(int loopStatus) const;

private:
    QPointer<TMain> main_;
    QuitWatch watch_;
    sys::TerminationSignals signals_;
};
