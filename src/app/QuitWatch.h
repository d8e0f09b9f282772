#pragma once
// Sees to it that a request to end ends the program in time, also when the window cannot carry it
// out because it waits on a database server that does not answer (the server stopped, a network
// gone, the connection left open). A thread of its own hears the request and from then on watches
// the calls to the servers: a call still waiting after a grace period is cancelled, one whose
// cancel the server does not answer has its connection cut, which ends the call with an error and
// lets the window's own way out go on. Whatever still holds the run at the deadline, the process
// says what was not saved and ends at once. The times are in QuitWatch.cpp.

#include <atomic>
#include <functional>
#include <thread>

class QuitWatch {
public:
    // `heard` runs in the watch's thread when a termination signal comes. `lastWords` runs there
    // just before the process ends without the window: it says what was not saved.
    QuitWatch(std::function<void()> heard, std::function<void()> lastWords);
    ~QuitWatch();
    QuitWatch(const QuitWatch&) = delete;
    QuitWatch& operator=(const QuitWatch&) = delete;

    // What the termination signals write to, a byte each (TerminationSignals::alsoTell).
    int signalDescriptor() const { return pipe_[1]; }

    // The window's own exit has begun (the user confirmed it, the desktop asked for it) or has
    // been given up, the window staying open. From any thread. Such an exit may wait on the user
    // (a box that says what went wrong): at the deadline the run is ended only while a call to a
    // server still holds it. A signal's request is never given up and ends the run at the
    // deadline whatever holds it.
    void exitBegins();
    void exitGivenUp();

    // True once a call had to be cancelled: what it was doing was not saved.
    bool cutShort() const { return cutShort_.load(); }

    // The exit status of a run whose end left work unsaved, as at the deadline.
    static constexpr int kUnsavedStatus = 1;

private:
    void run();
    void tell(unsigned char command);

    const std::function<void()> heard_;
    const std::function<void()> lastWords_;
    // The signals' bytes and the commands of the other threads, to the watch's thread.
    int pipe_[2] = {-1, -1};
    std::atomic<bool> cutShort_{false};
    std::thread thread_;
};
