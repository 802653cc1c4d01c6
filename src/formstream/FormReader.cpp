/*
 * Forwards each read of a form stream to one owned FormCursor and turns names and strings into
 * std::string. All calls advance or inspect that one cursor, so values must be taken in stream
 * order. For an object that is prefix, class name, object name, properties up to an end tag, then
 * children up to another.
 */
#include "formstream/FormReader.h"

#include "formstream/detail/FormCursor.h"

namespace vorlith {

FormReader::FormReader(TStream& input, std::size_t readAheadSize)
    : FCursor(std::make_unique<detail::FormCursor>(input, readAheadSize,
                                                   detail::TInputAccess::ReadAhead)) {}

FormReader::FormReader(TMemoryStream& input)
    : FCursor(std::make_unique<detail::FormCursor>(input, 1,
                                                   detail::TInputAccess::InPlaceWhereMemory)) {}

// Defaulted here because unique_ptr needs the complete FormCursor to delete it, and the header
// only declares that type.
FormReader::~FormReader() = default;

void FormReader::CheckSignature() {
    FCursor->CheckSignature();
}

TObjectPrefix FormReader::TakeObjectPrefix() {
    return FCursor->TakeObjectPrefix();
}

std::string FormReader::TakeName() {
    char buffer[detail::NameBufferSize];
    // TakeName fills the buffer and returns the length, which bounds the copy.
    return std::string(buffer, FCursor->TakeName(buffer));
}

std::uint8_t FormReader::PeekTag() {
    return FCursor->PeekTag();
}

std::uint8_t FormReader::TakeTag() {
    return FCursor->TakeTag();
}

bool FormReader::AtListEnd() {
    return FCursor->AtListEnd();
}

void FormReader::TakeListEnd() {
    // AtListEnd leaves the end tag unread, so a list loop must finish with this call.
    FCursor->ExpectTag(TagEnd);
}

void FormReader::ExpectTag(std::uint8_t tag) {
    FCursor->ExpectTag(tag);
}

std::int32_t FormReader::TakeInteger() {
    return FCursor->TakeInteger();
}

Extended FormReader::TakeFloat() {
    return FCursor->TakeFloat();
}

std::string FormReader::TakeIdent() {
    char buffer[detail::NameBufferSize];
    return std::string(buffer, FCursor->TakeIdent(buffer));
}

std::string FormReader::TakeString() {
    const std::uint32_t length = FCursor->TakeStringLength();
    // Starts empty without reserving length, which comes from the stream and may exceed what the
    // input holds.
    std::string text;
    FCursor->AppendBytes(text, length);
    return text;
}

void FormReader::TakeBytes(void* buffer, std::size_t count) {
    FCursor->TakeBytes(buffer, count);
}

void FormReader::AppendBytes(std::string& text, std::size_t count) {
    FCursor->AppendBytes(text, count);
}

void FormReader::SkipBytes(std::size_t count) {
    FCursor->SkipBytes(count);
}

} // namespace vorlith
