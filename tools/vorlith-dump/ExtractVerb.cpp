// --extract DIR FILE...: every form's text in a file of its own, with a table of which file
// holds which form.
#include "BufferedStreams.h"
#include "Dump.h"
#include "ModuleVerbs.h"
#include "OutputFolder.h"
#include "Progress.h"
#include "SafeFileNames.h"

#include <optional>

namespace vorlith::dump {

namespace {

// The table in every folder of forms: a line "FILE<TAB>NAME" for each form written, NAME as the
// listing writes it, with "\" and the control bytes escaped ("\t", "\n", "\r", "\\", "\xHH").
constexpr const char* NamesFileName = "names.tsv";
constexpr std::size_t FileBufferSize = std::size_t{64} << 10;

std::string EscapedName(std::string_view name) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\')
            text += "\\\\";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (b < 0x20 || b == 0x7F)
            text += {'\\', 'x', Hex[b >> 4], Hex[b & 15]};
        else
            text.push_back(c);
    }
    return text;
}

class Extraction {
public:
    Extraction(const Options& options, std::string_view path, const OutputFolder& folder,
               BufferedOutput& names, Progress& progress)
        : FForce(options.Has(ForceModifier)), FUtf8(options.Has(Utf8Modifier)), FPath(path),
          FFolder(folder), FNames(names), FProgress(progress) {}

    int Status() const noexcept { return FStatus; }

    void Extract(const Forms& forms, const ResourceEntry& entry) {
        ExtractForm(forms, entry);
        FProgress.FormDone();
    }

private:
    void ExtractForm(const Forms& forms, const ResourceEntry& entry) {
        const std::string shownName = ShownName(entry.Name, FUtf8);
        if (!BeginsWithSignature(ReadHead(forms, entry, 4))) {
            ReportFailure(FPath, shownName + ": skipped, not a form stream");
            return;
        }
        const std::string fileName = FFileNames.Take(ResourceIdToText(entry.Name), ".txt");
        const std::string filePath = FFolder.PathOf(fileName);
        try {
            FileHandle file = FFolder.Create(fileName, FForce);
            std::optional<std::string> reason;
            {
                BufferedOutput out(file.Get(), filePath, FileBufferSize);
                out.SetUtf8(FUtf8);
                reason = ConvertEntry(forms, entry, out);
                out.Flush();
            }
            file.Close(filePath);
            FNames.WriteBytes(fileName + "\t" + EscapedName(shownName) + "\n");
            if (reason)
                FStatus = ReportIncorrectFormat(FPath, shownName, *reason);
        } catch (const EFileError& e) {
            FStatus = ReportFailure(FPath, shownName + ": " + e.Message());
        } catch (const OutputFailure& failure) {
            FStatus = ReportFailure(FPath, shownName + ": " + failure.what());
        }
    }

    bool FForce;
    bool FUtf8;
    std::string_view FPath;
    const OutputFolder& FFolder;
    BufferedOutput& FNames;
    Progress& FProgress;
    SafeFileNames FFileNames;
    int FStatus = ExitSuccess;
};

// One input file's forms into folder.
int ExtractForms(const Options& options, std::string_view path, const Forms& forms,
                 const OutputFolder& folder, Progress& progress) {
    const std::string namesPath = folder.PathOf(NamesFileName);
    try {
        FileHandle namesFile = folder.Create(NamesFileName, options.Has(ForceModifier));
        int status;
        {
            BufferedOutput names(namesFile.Get(), namesPath, FileBufferSize);
            names.WriteBytes("file\tname\n");
            Extraction extraction(options, path, folder, names, progress);
            ForEachEntry(forms,
                         [&](const ResourceEntry& entry) { extraction.Extract(forms, entry); });
            names.Flush();
            status = extraction.Status();
        }
        namesFile.Close(namesPath);
        return status;
    } catch (const EFileError& e) {
        return ReportFailure(path, e.Message());
    } catch (const OutputFailure& failure) {
        return ReportFailure(path, failure.what());
    }
}

// Opens path and extracts its forms into the folder that folderFor gives, made only once the
// file has opened and holds forms.
template <typename FolderFor>
int ExtractFile(const Options& options, std::string_view path, FolderFor folderFor,
                Progress& progress) {
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    if (!forms->Type) {
        ReportFailure(path, "No forms found in this file");
        return ExitSuccess;
    }
    try {
        return ExtractForms(options, path, *forms, folderFor(), progress);
    } catch (const EFileError& e) {
        return ReportFailure(path, e.Message());
    }
}

// The last part of a path, where a folder of its own is named after it.
std::string_view BaseName(std::string_view path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1);
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

int RunExtract(const Options& options, std::span<const std::string_view> operands) {
    const std::string_view dir = operands[0];
    const auto paths = operands.subspan(1);
    std::optional<OutputFolder> top;
    try {
        top = OutputFolder::Open(std::string(dir));
    } catch (const EFileError& e) {
        ReportLine(e.Message());
        return ExitFailure;
    }
    Progress progress(paths.size(), false);
    if (paths.size() == 1)
        return ExtractFile(
            options, paths[0], [&]() -> const OutputFolder& { return *top; }, progress);
    int status = ExitSuccess;
    SafeFileNames folderNames;
    for (const std::string_view path : paths) {
        const auto folderFor = [&] { return top->Subfolder(folderNames.Take(BaseName(path), "")); };
        if (ExtractFile(options, path, folderFor, progress) != ExitSuccess)
            status = ExitFailure;
        progress.FileDone();
    }
    return status;
}

} // namespace vorlith::dump
