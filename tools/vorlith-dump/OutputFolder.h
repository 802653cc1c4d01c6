// A folder that --extract writes files into. Every file and subfolder is made through the
// folder's own descriptor, never by a path that a link planted inside could redirect, and a
// file that is there is never opened for writing.
#pragma once

#include "changedcopy/FileHandle.h"

#include <string>
#include <string_view>

namespace vorlith::dump {

class OutputFolder {
public:
    // The folder at path, made when it is not there (its parent must be).
    static OutputFolder Open(const std::string& path);
    // The folder name inside this one, made when it is not there; a link is refused.
    OutputFolder Subfolder(const std::string& name) const;
    // A new file name inside this one, for writing. One that is there is refused with
    // EFileExists, or with replace removed first (a link is removed, not followed).
    FileHandle Create(const std::string& name, bool replace) const;

    // The path of name inside this folder, for messages.
    std::string PathOf(std::string_view name) const;

private:
    OutputFolder(FileHandle handle, std::string path)
        : FHandle(std::move(handle)), FPath(std::move(path)) {}

    FileHandle FHandle; // unused on Windows, which has no calls relative to a folder
    std::string FPath;
};

} // namespace vorlith::dump
