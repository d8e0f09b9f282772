#include "app/QuitWatch.h"

#include "platform/db/Database.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// Bytes of the other threads; the signals write their numbers, all below these.
constexpr unsigned char kExitBegins = 0x80;
constexpr unsigned char kExitGivenUp = 0x81;
constexpr unsigned char kStop = 0x82;

using namespace std::chrono_literals;

// How long a call may still take after the request (or after it started, if later).
constexpr auto kGrace = 2s;
// How long a cancelled call may take to end before the connections are cut.
constexpr auto kAnswer = 2s;
// When a request of the system ends the run without the window: a run asked to end is over
// within 10 s, with time to spare for the process's own end.
constexpr auto kDeadline = 9s;
// How often the calls are looked at once a request has come.
constexpr int kLookEveryMs = 100;

} // namespace

QuitWatch::QuitWatch(std::function<void()> heard, std::function<void()> lastWords)
    : heard_(std::move(heard)), lastWords_(std::move(lastWords)) {
    // Without its pipe the watch hears nothing; the program ends as it did without it.
    if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] { run(); });
}

QuitWatch::~QuitWatch() {
    if (thread_.joinable()) {
        tell(kStop);
        thread_.join();
    }
    for (int& fd : pipe_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void QuitWatch::exitBegins() {
    tell(kExitBegins);
}

void QuitWatch::exitGivenUp() {
    tell(kExitGivenUp);
}

void QuitWatch::tell(unsigned char command) {
    if (pipe_[1] < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &command, 1);
}

void QuitWatch::run() {
    using Clock = std::chrono::steady_clock;
    using Call = db::Database::PendingCall;
    enum class Request { None, Window, Signal };
    Request request = Request::None;
    Clock::time_point since;
    struct Watched {
        Call call;
        Clock::time_point seen;
        std::optional<Clock::time_point> raised;
        bool aborted = false;
    };
    std::vector<Watched> watched;
    // A cancel went unanswered: the server does not answer. Every connection to it is cut then
    // (the program's connections all go to the one server), so that no commit is sent to it that
    // would stay in doubt: the server rolls back all that was not committed before. A call that
    // waits later (on the embedded engine) has its connection cut at once too.
    bool silent = false;

    for (;;) {
        pollfd fd{pipe_[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, request == Request::None ? -1 : kLookEveryMs);
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0) {
            unsigned char bytes[64];
            ssize_t got = 0;
            while ((got = ::read(pipe_[0], bytes, sizeof bytes)) > 0) {
                for (ssize_t i = 0; i < got; ++i) {
                    switch (bytes[i]) {
                    case kStop:
                        return;
                    case kExitBegins:
                        if (request == Request::None) {
                            request = Request::Window;
                            since = Clock::now();
                        }
                        break;
                    case kExitGivenUp:
                        if (request == Request::Window) {
                            request = Request::None;
                            watched.clear();
                            silent = false;
                        }
                        break;
                    default: // a signal
                        if (request == Request::Signal) break;
                        if (request == Request::None) since = Clock::now();
                        request = Request::Signal;
                        if (heard_) heard_();
                        break;
                    }
                }
            }
        }
        if (request == Request::None) continue;

        const Clock::time_point now = Clock::now();
        const std::vector<Call> pending = db::Database::pendingCalls();
        std::erase_if(watched, [&](const Watched& w) {
            return std::find(pending.begin(), pending.end(), w.call) == pending.end();
        });
        for (const Call& call : pending) {
            auto w = std::find_if(watched.begin(), watched.end(),
                                  [&](const Watched& x) { return x.call == call; });
            if (w == watched.end()) w = watched.insert(watched.end(), {call, now, {}, false});
            if (w->aborted) continue;
            if (silent || (w->raised && now - *w->raised >= kAnswer)) {
                // The others first: the call's end lets the window go on to them.
                if (!silent) db::Database::cutServerConnections();
                silent = true;
                db::Database::cancel(call, db::Database::Cancel::Abort);
                w->aborted = true;
                cutShort_ = true;
            } else if (!w->raised && now - w->seen >= kGrace) {
                if (db::Database::cancel(call, db::Database::Cancel::Raise)) cutShort_ = true;
                w->raised = now;
            }
        }

        if (now - since >= kDeadline && (request == Request::Signal || !pending.empty())) {
            if (lastWords_) lastWords_();
            std::_Exit(kUnsavedStatus);
        }
    }
}
