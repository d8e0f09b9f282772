#pragma once
// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), turned into a Qt signal that
// arrives in the event loop, where the program can close as it would at the user's request.

#include <QObject>

class QSocketNotifier;

namespace sys {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Holds the signals back in the calling thread and in every thread it starts from now on, so
    // that one arriving before the handlers are in place waits for them instead of ending the
    // program. Call it first thing in main().
    static void block();

    // Installs the handlers, replacing whatever a library put in their place (the database
    // client ends its connections on these signals), and lets the held signals in. Only one
    // instance at a time.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Each signal also writes its number as one byte to this descriptor (-1: to none), for a
    // thread that must hear of it while the event loop is busy. The descriptor stays the
    // caller's; it is to be non-blocking.
    static void alsoTell(int descriptor);

signals:
    void received(int signal);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace sys
