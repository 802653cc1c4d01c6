// A changed copy of a program, written as a whole or not at all: the new image goes to a new
// temporary file beside its destination, which is renamed into place once every byte is
// written. The input is only read; a failure leaves no destination and no temporary file.
#pragma once

#include "resources/ResourceWriter.h"

#include <functional>
#include <string>

namespace vorlith::dump {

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

} // namespace vorlith::dump
