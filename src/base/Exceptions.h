// The exception classes every part of Vorlith raises. A failure is an exception carrying the
// message that the user finally sees; nothing is logged.
#pragma once

#include "base/TextEncoding.h"

#include <exception>
#include <string>
#include <utility>

namespace vorlith {

class Exception : public std::exception {
public:
    explicit Exception(std::string message, TTextEncoding encoding = teWindows1252)
        : FMessage(std::move(message)), FEncoding(encoding) {}
    const std::string& Message() const noexcept { return FMessage; }
    // teFileName for a message that names a file as the system spells it.
    TTextEncoding Encoding() const noexcept { return FEncoding; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
    TTextEncoding FEncoding;
};

// Streams and the form stream reader.
class EStreamError : public Exception {
    using Exception::Exception;
};
class EFilerError : public EStreamError {
    using EStreamError::EStreamError;
};
class EReadError : public EFilerError {
    using EFilerError::EFilerError;
};
class EWriteError : public EFilerError {
    using EFilerError::EFilerError;
};

// Float text of an operand the extended arithmetic rejects.
class EInvalidOp : public Exception {
    using Exception::Exception;
};

// Text that does not read as an integer.
class EConvertError : public Exception {
    using Exception::Exception;
};

// The window's components.
class EStringListError : public Exception {
    using Exception::Exception;
};
class EOutOfResources : public Exception {
    using Exception::Exception;
};

// Ends a command without any message.
class EAbort : public Exception {
    using Exception::Exception;
};

} // namespace vorlith
