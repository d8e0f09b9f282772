/*
 * Builds the database layer's exception and looks its codes up by number. The short constructor
 * keeps a nonzero gdsCode as the only code, without arguments. withMessage copies every code and
 * the OS error number under new text.
 */
#include "Error.h"

namespace db {

Error::Error(const QString& message, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), message_(message), sqlCode_(sqlCode) {
    if (gdsCode) codes_.push_back({gdsCode, {}});
}

Error::Error(const QString& message, int sqlCode, std::vector<Code> codes, int osError)
    : std::runtime_error(message.toStdString()), message_(message), sqlCode_(sqlCode),
      codes_(std::move(codes)), osError_(osError) {}

const Error::Code* Error::find(long gds) const {
    for (const Code& c : codes_)
        if (c.gds == gds) return &c;
    return nullptr;
}

Error Error::withMessage(const QString& message) const {
    return Error(message, sqlCode_, codes_, osError_);
}

} // namespace db
