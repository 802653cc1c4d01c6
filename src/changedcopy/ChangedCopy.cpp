#include "changedcopy/ChangedCopy.h"

#include "changedcopy/ReplacedFile.h"
#include "formstream/EditedForm.h"
#include "resources/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>

#ifdef _WIN32
#include "text/WideText.h"

#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vorlith {

namespace {

std::filesystem::path FileSystemPath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(WideFromUtf8(path));
#else
    return std::filesystem::path(path);
#endif
}

// Renames from to to, replacing what is there; false with errno set when it cannot.
bool RenameOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
    if (MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING))
        return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
#else
    return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

} // namespace

std::vector<std::uint16_t> FormLanguages(const ResourceWriter& writer, const ResourceId& type,
                                         const ResourceId& id,
                                         std::optional<std::uint16_t> language) {
    std::vector<std::uint16_t> languages = writer.Languages(type, id);
    if (language) {
        const bool held =
            std::find(languages.begin(), languages.end(), *language) != languages.end();
        languages.assign(held ? 1 : 0, *language);
    }
    return languages;
}

void ReplaceFormText(ResourceWriter& writer, const ResourceId& type, const ResourceId& id,
                     std::span<const std::uint16_t> languages, std::span<const std::uint8_t> text,
                     const TFormStreamOptions& options) {
    std::vector<std::vector<std::uint8_t>> streams;
    for (const std::uint16_t language : languages) {
        TMemoryStream input(std::vector<std::uint8_t>(text.begin(), text.end()));
        streams.push_back(EditedFormStream(input, writer.Read(type, id, language), options));
    }
    for (std::size_t i = 0; i < languages.size(); ++i)
        writer.Replace(type, id, languages[i], std::move(streams[i]));
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(FileSystemPath(a), FileSystemPath(b), error) && !error;
}

ResourceWriteResult WriteChangedCopy(const CopyPaths& paths,
                                     const std::function<void(ResourceWriter&)>& change) {
    const std::string backup = paths.Input + ".orig";
    std::optional<ReplacedFile> output;
    ResourceWriteResult result;
    {
        // The input is closed before anything is renamed, as Windows renames no open file.
        std::uint32_t code = 0;
        std::string reason;
        std::unique_ptr<ByteSource> source = OpenFileBytes(paths.Input, code, &reason);
        if (!source)
            throw EFileError(paths.Input + ": " + reason);
        ResourceWriter writer(*source);
        change(writer);
        if (paths.InPlace && paths.Backup && std::filesystem::exists(FileSystemPath(backup)))
            throw EFileError(backup + ": the backup of an earlier change is there; move it "
                                      "away or give --no-backup");
        output.emplace(paths.Output);
        result = writer.Write([&](std::span<const std::uint8_t> chunk) {
            output->Stream().Write(chunk.data(), chunk.size());
        });
#ifndef _WIN32
        // The copy is as executable as the program.
        struct stat status;
        if (::stat(paths.Input.c_str(), &status) == 0)
            ::fchmod(output->Handle(), status.st_mode & 0777);
#endif
    }
    if (!paths.InPlace || !paths.Backup) {
        output->Commit();
        return result;
    }
    // The original keeps its bytes under its new name; a failure puts it back.
    if (!RenameOver(paths.Input, backup))
        ThrowFileError(backup, errno);
    try {
        output->Commit();
    } catch (const EFileError&) {
        RenameOver(backup, paths.Input);
        throw;
    }
    return result;
}

} // namespace vorlith
