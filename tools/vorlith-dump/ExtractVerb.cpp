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

// The table in every folder of forms: a line "FILE<TAB>NAME<TAB>INPUT" for each form whose file
// is there, NAME as the listing writes it and INPUT the input file as it was given, both escaped
// (EscapedName), so that a folder named "NAME~2" tells which input it holds. Written afresh on
// every run.
constexpr const char* NamesFileName = "names.tsv";
constexpr std::size_t FileBufferSize = std::size_t{64} << 10;

class Extraction {
public:
    Extraction(const Options& options, std::string_view path, const OutputFolder& folder,
               BufferedOutput& names, Progress& progress)
        : FForce(options.Has(ForceModifier)), FUtf8(options.Has(Utf8Modifier)),
          FFormsOnly(options.Has(FormsModifier)), FLineFeeds(options.Has(LineFeedModifier)),
          FPath(path), FFolder(folder), FNames(names), FProgress(progress) {}

    int Status() const noexcept { return FStatus; }
    bool Kept() const noexcept { return FKept; }
    std::size_t Written() const noexcept { return FWritten; }

    void Extract(const Forms& forms, const ResourceEntry& entry) {
        ExtractForm(forms, entry);
        FProgress.FormDone();
    }

private:
    void ExtractForm(const Forms& forms, const ResourceEntry& entry) {
        const std::string shownName = ShownName(entry.Name, FUtf8);
        if (const std::optional<std::string> cut = DataCutShort(forms, entry)) {
            FStatus = ReportIncorrectFormat(FPath, shownName, *cut);
            return;
        }
        if (!IsFormEntry(forms, entry)) {
            if (!FFormsOnly)
                ReportSkipped(FPath, shownName);
            return;
        }
        const std::string fileName = FFileNames.Take(ResourceIdToText(entry.Name), ".txt");
        const std::string filePath = FFolder.PathOf(fileName);
        const std::string row =
            fileName + "\t" + EscapedName(shownName) + "\t" + EscapedName(FPath) + "\n";
        try {
            FileHandle file = FFolder.Create(fileName, FForce);
            std::optional<std::string> reason;
            {
                BufferedOutput out(file.Get(), filePath, FileBufferSize);
                out.SetUtf8(FUtf8);
                out.SetLineFeeds(FLineFeeds);
                reason = ConvertForm(forms, entry.Info, out);
                out.Flush();
            }
            file.Close(filePath);
            FNames.WriteBytes(row);
            ++FWritten;
            if (reason)
                FStatus = ReportIncorrectFormat(FPath, shownName, *reason);
        } catch (const EFileExists& e) {
            // What is there stays, and the table still names it.
            FNames.WriteBytes(row);
            FKept = true;
            ReportLine(e.Message() + ", kept");
            FStatus = ExitFailure;
        } catch (const EFileError& e) {
            FStatus = ReportFailure(FPath, MessageName(shownName) + ": " + e.Message());
        } catch (const OutputFailure& failure) {
            FStatus = ReportFailure(FPath, MessageName(shownName) + ": " + failure.what());
        }
    }

    bool FForce;
    bool FUtf8;
    bool FFormsOnly;
    bool FLineFeeds;
    std::string_view FPath;
    const OutputFolder& FFolder;
    BufferedOutput& FNames;
    Progress& FProgress;
    SafeFileNames FFileNames;
    int FStatus = ExitSuccess;
    bool FKept = false;
    std::size_t FWritten = 0;
};

// "1 form", "2 forms".
std::string Counted(std::size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// One input file's forms into folder; kept tells whether a file that was there was kept, and
// written counts the forms written.
int ExtractForms(const Options& options, std::string_view path, const Forms& forms,
                 const OutputFolder& folder, Progress& progress, bool& kept, std::size_t& written) {
    const std::string namesPath = folder.PathOf(NamesFileName);
    try {
        FileHandle namesFile = folder.Create(NamesFileName, true);
        int status;
        {
            BufferedOutput names(namesFile.Get(), namesPath, FileBufferSize);
            names.WriteBytes("file\tname\tinput\n");
            Extraction extraction(options, path, folder, names, progress);
            ForEachEntry(forms,
                         [&](const ResourceEntry& entry) { extraction.Extract(forms, entry); });
            names.Flush();
            status = extraction.Status();
            if (const std::optional<std::string> cut = NamesCutShort(forms))
                status = ReportFailure(path, *cut);
            kept = kept || extraction.Kept();
            written += extraction.Written();
        }
        namesFile.Close(namesPath);
        return status;
    } catch (const EFileError& e) {
        return ReportFailure(path, e.Message());
    } catch (const OutputFailure& failure) {
        return ReportFailure(path, failure.what());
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

// Every file gets a folder of its own inside DIR, named after it, however many are given; the
// folder is made once the file has opened and holds forms.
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
    int status = ExitSuccess;
    bool kept = false;
    std::size_t written = 0;
    std::size_t folders = 0;
    SafeFileNames folderNames;
    for (const std::string_view path : paths) {
        if (const std::optional<Forms> forms = OpenForms(path); !forms) {
            status = ExitFailure;
        } else if (!forms->Type) {
            ReportNoForms(path);
        } else {
            try {
                const OutputFolder folder = top->Subfolder(folderNames.TakeFolder(BaseName(path)));
                ++folders;
                if (ExtractForms(options, path, *forms, folder, progress, kept, written) !=
                    ExitSuccess)
                    status = ExitFailure;
            } catch (const EFileError& e) {
                status = ReportFailure(path, e.Message());
            }
        }
        progress.FileDone();
    }
    if (kept)
        ReportLine("files that were there are kept; --force writes over them");
    // A person at a terminal is told in one line what went where; a script, nothing.
    if (ErrorsOnTerminal())
        ReportLine("wrote " + Counted(written, "form") + " into " + Counted(folders, "folder") +
                   " in " + TerminalName(std::string(dir)));
    return status;
}

} // namespace vorlith::dump
