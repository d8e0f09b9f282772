#pragma once
// An export that could not be written: the message, in the user's language, names the file.

#include "platform/sys/FileWrite.h"

namespace report {

class ExportError : public sys::FileError {
public:
    using sys::FileError::FileError;
};

} // namespace report
