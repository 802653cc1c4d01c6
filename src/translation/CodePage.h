// The Windows code pages that 8-bit strings of forms are written in, converted to and from
// UTF-8 through the system's iconv.
#pragma once

#include "base/Exceptions.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

// A code page that is no Windows code page the system converts.
class ECodePageError : public Exception {
    using Exception::Exception;
};

class TCodePage {
public:
    // 874, 932, 936, 949, 950 and 1250 to 1258; ECodePageError "code page N is not one of the
    // Windows code pages that this system converts" for another.
    explicit TCodePage(int number);
    ~TCodePage();
    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;

    int Number() const noexcept { return FNumber; }
    // The UTF-8 text of bytes in the code page; none where they are no text of it.
    std::optional<std::string> ToUtf8(std::string_view bytes) const;
    // The bytes of UTF-8 text in the code page; none where it holds a character that the code
    // page cannot, or is no UTF-8.
    std::optional<std::string> FromUtf8(std::string_view text) const;

private:
    int FNumber;
    void* FToUtf8;
    void* FFromUtf8;
};

} // namespace vorlith
