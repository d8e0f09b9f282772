#pragma once
// Inside the database layer: the Firebird master interface and the call wrapper that turns a
// failed call's status vector into db::Error. Not for use outside src/platform/db.

#include "Error.h"

#include <firebird/Interface.h>

#include <type_traits>
#include <utility>

namespace db {
class Database;
}

namespace db::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Builds the exception for a failed call: the formatted status text, the SQL code and the
// first error code.
Error errorFromStatus(const Firebird::IStatus* status);

// Runs f(status) with a throwing status wrapper and rethrows the client's exception as db::Error.
template <typename F> auto call(F&& f) {
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Disposer {
        Firebird::ThrowStatusWrapper& s;
        ~Disposer() { s.dispose(); }
    } disposer{status};
    try {
        return std::forward<F>(f)(&status);
    } catch (const Firebird::FbException& e) {
        throw errorFromStatus(e.getStatus());
    }
}

// Marks the connection as waiting on its server for as long as it lives, so that another thread
// sees the call (Database::pendingCalls) and may cancel it (Database::cancel). Null: no connection
// to mark.
class Waiting {
public:
    explicit Waiting(Database* database);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    Database* database_;
};

// call() for a call that goes to the connection's server.
template <typename F> auto call(Database* database, F&& f) {
    const Waiting waiting(database);
    return call(std::forward<F>(f));
}

} // namespace db::detail
