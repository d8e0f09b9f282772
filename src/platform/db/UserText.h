#pragma once
// What a user reads of an error: for the common server errors a Ukrainian explanation of what
// happened and what to do, with the server's own text below it.

#include "Error.h"

#include <QString>

#include <exception>

namespace db {

// What happened and what to do, for a server error; "Помилка бази даних." for a server error
// without its own explanation, empty for the program's own messages (they are written for the
// user already).
QString explanation(const Error& error);

// The explanation, an empty line and the server's text; the message alone when there is no
// explanation. Lines are separated by '\n', so a log can write them one by one.
QString userText(const Error& error);

// The same for any exception: a database error as above, any other one its own message.
QString userText(const std::exception& error);

// True when the error is a row another connection has changed and not committed yet (with the
// nowait transactions the statement fails at once instead of waiting).
bool isUpdateConflict(const Error& error);

// True when the connection the statement went through is gone (the server stopped or the network
// broke): nothing more can be done on it, also after the server is back.
bool isConnectionLost(const Error& error);

} // namespace db
