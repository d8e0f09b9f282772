/*
 * Turns SIGTERM, SIGINT and SIGHUP into the received Qt signal. The handler only writes the signal
 * number as one byte into one end of a socket pair. A QSocketNotifier on the other end wakes the
 * event loop, where readPending emits received once per byte. block() must run before the
 * constructor so that signals arriving in between wait; the constructor lets them in once its
 * handlers are installed.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sys {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a descriptor; the event loop reads the other end.
int wakeUp[2] = {-1, -1};
// Where else the handler writes (alsoTell).
std::atomic<int> alsoWake{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

void onSignal(int signal) {
    // write may change errno, and the code the signal interrupted may be about to read it, so the
    // handler puts it back.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t written = ::write(wakeUp[0], &byte, 1);
    // The extra descriptor is read through a lock-free atomic, because a handler may not take a
    // lock.
    if (const int other = alsoWake.load(); other >= 0) written = ::write(other, &byte, 1);
    errno = saved;
}

sigset_t signalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
    return set;
}

} // namespace

void TerminationSignals::block() {
    const sigset_t set = signalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    const sigset_t set = signalSet();
    // SOCK_CLOEXEC keeps started child processes from inheriting the pair.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeUp) != 0) {
        // Nowhere to hand the signals on: they act as they would without us.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    ::fcntl(wakeUp[0], F_SETFL, ::fcntl(wakeUp[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(wakeUp[1], F_SETFL, ::fcntl(wakeUp[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        sigaction(s, &action, nullptr);
    // Only the calling thread's mask changes, so threads started after block() still hold the
    // signals and the system delivers them to this thread.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // The default actions come back before the descriptors are closed, so a late signal never
    // writes into a closed or reused descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int s : kSignals)
        sigaction(s, &action, nullptr);
    for (int& fd : wakeUp) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::alsoTell(int descriptor) {
    alsoWake.store(descriptor);
}

void TerminationSignals::readPending() {
    unsigned char byte = 0;
    // One notification may stand for several signals, so bytes are read until read returns
    // something other than 1, which it does once the non-blocking socket is empty.
    while (::read(wakeUp[1], &byte, 1) == 1)
        emit received(byte);
}

} // namespace sys
