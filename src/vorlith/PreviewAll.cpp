/*
 * Walks all the forms of a module, has each drawn by the callback it is given, and writes a table
 * of the resulting files. The module and the folder must be ready before the loop starts, and a
 * failure in either ends the run. Inside the loop a failure only sets the exit status, so the
 * table is still written at the end with the forms that succeeded.
 */
#include "vorlith/PreviewAll.h"

#include "SafeFileNames.h"
#include "resources/FormsType.h"
#include "resources/ResourceId.h"
#include "vorlith/NamedForm.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include "text/WideText.h"

#include <io.h>
#define VORLITH_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define VORLITH_ISATTY(fd) isatty(fd)
#endif

namespace vorlith {

namespace {

#ifdef _WIN32
constexpr char PathSeparator = '\\';
#else
constexpr char PathSeparator = '/';
#endif

std::filesystem::path PathOf(const std::string& fileName) {
#ifdef _WIN32
    return std::filesystem::path(WideFromUtf8(fileName));
#else
    return std::filesystem::path(fileName);
#endif
}

} // namespace

int RunPreviewAll(const CommandLine& commandLine, const TFormDrawing& draw) {
    std::string failure;
    const std::unique_ptr<ResourceModule> module = OpenNamedModule(commandLine.FileName, failure);
    if (!module)
        return Fail(failure);
    std::string folder = commandLine.OutputFile;
    // Later paths are made by plain joining, so "out" becomes "out/" first and the table
    // "out/names.tsv"; on Windows either slash at the end is accepted.
    if (!folder.ends_with('/') && !folder.ends_with(PathSeparator))
        folder += PathSeparator;
    std::error_code error;
    std::filesystem::create_directories(PathOf(folder), error);
    if (error)
        return Fail(commandLine.OutputFile + ": " + error.message());

    const std::vector<ResourceEntry> entries = FormEntries(*module);
    const bool terminal = VORLITH_ISATTY(2);
    int status = 0;
    int drawn = 0;
    dump::SafeFileNames names;
    std::string table = "file\tname\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ResourceEntry& entry = entries[i];
        const std::string name = ResourceIdToText(entry.Name);
        if (terminal)
            std::fprintf(stderr, "\rvorlith: %zu of %zu forms", i + 1, entries.size());
        // The progress line has no line end, so on a terminal one is written first to keep the
        // message from running on behind the count.
        const auto tell = [&](const std::string& line) {
            if (terminal)
                std::fputc('\n', stderr);
            status = Fail(line);
        };
        const std::vector<std::uint8_t> stream =
            entry.HasData ? module->ReadResource(entry.Info) : std::vector<std::uint8_t>{};
        // The size is tested first, since comparing four bytes of a shorter stream would read past
        // its end; an entry without data is empty and lands here too. Fail's result is dropped, so
        // a skipped resource leaves the exit status alone.
        if (stream.size() < 4 || !std::equal(stream.begin(), stream.begin() + 4, "TPF0")) {
            if (terminal)
                std::fputc('\n', stderr);
            Fail(commandLine.FileName + ": " + QuotedName(name) + ": skipped, not a form stream");
            continue;
        }
        try {
            const std::string stem = names.Take(name, "");
            // Rows are added only once draw has returned, so a form that raises gets no row and is
            // not counted.
            for (const std::string& file : draw(name, stream, folder, stem))
                table += dump::EscapedName(file) + "\t" + dump::EscapedName(name) + "\n";
            ++drawn;
        } catch (const std::runtime_error& written) {
            tell(written.what());
        } catch (const std::exception& e) {
            CommandLine named = commandLine;
            named.FormName = name;
            tell(IncorrectFormat(named, e));
        }
    }
    const std::string tablePath = folder + "names.tsv";
    std::FILE* file = nullptr;
#ifdef _WIN32
    file = _wfopen(WideFromUtf8(tablePath).c_str(), L"wb");
#else
    file = std::fopen(tablePath.c_str(), "wb");
#endif
    const bool written = file && std::fwrite(table.data(), 1, table.size(), file) == table.size();
    // Closing writes out what is still buffered, so it can fail even after fwrite has taken every
    // byte.
    if (file && std::fclose(file) != 0)
        status = Fail(tablePath + ": " + std::strerror(errno));
    else if (!written)
        status = Fail(tablePath + ": " + std::strerror(errno));
    // The line end closes the last progress line; with no entries there was none to close.
    if (terminal)
        std::fprintf(stderr, "%svorlith: %d %s previewed into %s\n", entries.empty() ? "" : "\n",
                     drawn, drawn == 1 ? "form" : "forms", folder.c_str());
    return status;
}

} // namespace vorlith
