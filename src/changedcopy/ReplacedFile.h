// A file written whole or not at all: the bytes go to a new temporary file beside it, which is
// renamed over it only once everything is written; until then, and after any failure, the file
// is as it was and the temporary file is removed.
#pragma once

#include "base/Streams.h"
#include "changedcopy/FileHandle.h"

#include <string>

namespace vorlith {

class ReplacedFile {
public:
    // A temporary file beside path, made new (never one that is there). Raises EFileError.
    explicit ReplacedFile(std::string path);
    // Removes the temporary file unless Commit has renamed it.
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // The temporary file, for reading and writing, seekable.
    TStream& Stream() noexcept { return FStream; }
    int Handle() const noexcept { return FHandle.Get(); }
    // Closes the temporary file and renames it to the path. Raises EFileError naming the path.
    void Commit();

private:
    std::string FPath;
    std::string FTemporary;
    FileHandle FHandle;
    THandleStream FStream;
    bool FCommitted = false;
};

// A temporary file of the system's temporary folder, removed when released: where a result is
// held whole before it goes to standard output.
class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    TStream& Stream() noexcept { return FStream; }
    int Handle() const noexcept { return FHandle.Get(); }

private:
    std::string FPath;
    FileHandle FHandle;
    THandleStream FStream;
};

} // namespace vorlith
