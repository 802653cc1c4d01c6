// Random access to the bytes of an opened file, read where they are needed. The file is never
// mapped: a mapped file that shrinks while open kills the reader on its next access, where a
// positioned read simply comes back short.
#pragma once

#include "resources/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlith::detail {

// Opens a regular file for reading (on Windows its path is UTF-8). Returns null and sets errorCode
// to the Windows file API's code for the failure (ErrorAccessDenied for a directory); reason (when
// given) says why in the system's own words ("No such file or directory", "Is a directory"), or,
// for ErrorBadFormat, that the file is a device or a pipe.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, std::uint32_t& errorCode,
                                           std::string* reason = nullptr);

std::unique_ptr<ByteSource> MemorySource(std::vector<std::uint8_t> bytes);

#ifndef _WIN32
// The Windows code that stands for an errno value of a failed open of path.
std::uint32_t ErrorCodeFromErrno(int error, const std::string& path);
#endif

} // namespace vorlith::detail
