// A changed copy of a program, written as a whole or not at all: the new image goes to a new
// temporary file beside its destination, which is renamed into place once every byte is
// written. The input is only read; a failure leaves no destination and no temporary file.
// And the forms of a copy replaced by form text that keeps the stored bytes of what was not
// edited.
#pragma once

#include "changedcopy/FileHandle.h"
#include "formstream/FormTextToStream.h"
#include "resources/ResourceId.h"
#include "resources/ResourceWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

struct CopyPaths {
    std::string Input;
    std::string Output; // the input itself when InPlace
    bool InPlace = false;
    bool Backup = true; // in place: the original is kept as INPUT.orig
};

// Opens paths.Input, lets change make its changes on a writer over it and writes the copy.
// Raises EFileError naming the file that could not be read or made (with the system's reason),
// or EResourceWriteError when the image cannot be written back or a change does not apply.
ResourceWriteResult WriteChangedCopy(const CopyPaths& paths,
                                     const std::function<void(ResourceWriter&)>& change);

// Whether both paths name one file that is there.
bool SameFile(const std::string& a, const std::string& b);

// The languages of the form id that a replacement changes: every one stored, or language alone
// where it is stored; none where the form is not there.
std::vector<std::uint16_t> FormLanguages(const ResourceWriter& writer, const ResourceId& type,
                                         const ResourceId& id,
                                         std::optional<std::uint16_t> language);
// Replaces the stream of the form id in each of languages by the stream of the form text text,
// which keeps the bytes stored in that language wherever the text of a value is the same.
// Raises EFormTextError for text that does not convert, before anything is replaced.
void ReplaceFormText(ResourceWriter& writer, const ResourceId& type, const ResourceId& id,
                     std::span<const std::uint16_t> languages, std::span<const std::uint8_t> text,
                     const TFormStreamOptions& options);

} // namespace vorlith
