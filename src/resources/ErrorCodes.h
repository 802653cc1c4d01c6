// The failure codes of an open, as the Windows file API gives them, and the reason that the
// window's message gives for each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlith {

inline constexpr std::uint32_t ErrorFileNotFound = 2;
inline constexpr std::uint32_t ErrorPathNotFound = 3;
inline constexpr std::uint32_t ErrorTooManyOpenFiles = 4;
inline constexpr std::uint32_t ErrorAccessDenied = 5;
inline constexpr std::uint32_t ErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t ErrorBadFormat = 11;
inline constexpr std::uint32_t ErrorGenFailure = 31;
inline constexpr std::uint32_t ErrorHandleEof = 38; // a file cut short: its end comes too soon
inline constexpr std::uint32_t ErrorSharingViolation = 32;
inline constexpr std::uint32_t ErrorInvalidParameter = 87;
inline constexpr std::uint32_t ErrorFilenameExcedRange = 206;
inline constexpr std::uint32_t ErrorIoDevice = 1117;
inline constexpr std::uint32_t ErrorCantResolveFilename = 1921;

// The first words of the message of a failed open, which the path follows.
inline const char* OpenFailureReason(std::uint32_t errorCode) noexcept {
    return errorCode == ErrorAccessDenied ? "Access denied: "
           : errorCode == ErrorBadFormat  ? "This is not a PE file: "
                                          : "Can't load the file: ";
}

// Why a file could not be opened, in one line, as the command-line programs tell it: the
// system's own words ("No such file or directory"), or "not a PE image: " and what makes it
// none; why is what the open gave as its reason.
inline std::string OpenFailureText(std::uint32_t errorCode, const std::string& why) {
    if (errorCode == ErrorBadFormat)
        return why.empty() ? "not a PE image" : "not a PE image: " + why;
    return why.empty() ? "Error " + std::to_string(errorCode) : why;
}

// The window's message of a failed open of path: the reason and the path, then lineBreak
// ("\r\n" in the window) and "Error" with the code.
inline std::string OpenFailureMessage(std::uint32_t errorCode, std::string_view path,
                                      std::string_view lineBreak) {
    std::string message = OpenFailureReason(errorCode);
    message.append(path).append(lineBreak).append("Error ").append(std::to_string(errorCode));
    return message;
}

} // namespace vorlith
