/*
 * Measures the one-line texts of a file's forms and prints a tab-separated row for each component
 * marked as clipped. RunCheckFit first builds the list of forms, from the file's own entries or
 * from the names given, then turns each stream into a tree, has the caller's sceneOf lay it out,
 * and reads the clipping marks from the scene. A single status runs through both stages, so a
 * problem with one form is remembered while the rest are still measured.
 */
#include "vorlith/CheckFit.h"

#include "SafeFileNames.h"
#include "preview/PreviewTree.h"
#include "resources/FormsType.h"
#include "resources/ResourceId.h"
#include "text/Utf8.h"
#include "vorlith/NamedForm.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace vorlith {

namespace {

// A form by its name as listed or named (Windows-1252), and where its data is (none: no data).
struct TFormToCheck {
    std::string Name;
    std::optional<ResourceInfo> Data;
};

// The size test comes first because std::equal reads four bytes whatever the stream holds; an
// empty or three-byte stream is simply no form.
bool IsFormStream(const std::vector<std::uint8_t>& stream) {
    return stream.size() >= 4 && std::equal(stream.begin(), stream.begin() + 4, "TPF0");
}

} // namespace

int RunCheckFit(const CommandLine& commandLine, const TFormScene& sceneOf) {
    std::string failure;
    const std::unique_ptr<ResourceModule> module = OpenNamedModule(commandLine.FileName, failure);
    if (!module)
        return Fail(failure);
    int status = 0;
    std::vector<TFormToCheck> forms;
    if (commandLine.FormNames.empty()) {
        for (const ResourceEntry& entry : FormEntries(*module))
            forms.push_back({ResourceIdToText(entry.Name),
                             entry.HasData ? std::optional(entry.Info) : std::nullopt});
    } else {
        // Looked up once for all names; without a forms type, each name is reported as not found.
        const std::optional<ResourceId> type = FindFormsType(*module);
        for (const std::string& name : commandLine.FormNames) {
            ResourceInfo info;
            if (type && FindFormNamed(*module, *type, name, info))
                forms.push_back({name, info});
            else
                status = Fail(commandLine.FileName + ": " + NoFormNamed(name));
        }
    }
    for (const TFormToCheck& form : forms) {
        const std::vector<std::uint8_t> stream =
            form.Data ? module->ReadResource(*form.Data) : std::vector<std::uint8_t>{};
        if (!IsFormStream(stream)) {
            // Fail's result is dropped here on purpose: a skipped resource leaves the exit status
            // as it was.
            Fail(commandLine.FileName + ": " + QuotedName(form.Name) +
                 ": skipped, not a form stream");
            continue;
        }
        try {
            // Tree and scene are complete before the first row is printed, so a form that throws
            // while being read or laid out leaves no rows behind.
            const TFormDocument tree = ReadPreviewTree(stream);
            const TScene scene = sceneOf(tree);
            const std::string formName = dump::EscapedName(Utf8FromWindows1252(form.Name));
            for (const TSceneControl& control : scene.Controls) {
                if (!control.Clipped)
                    continue;
                status = 1;
                std::printf("%s\t%s\t%s\t%d\t%d\n", formName.c_str(),
                            dump::EscapedName(Utf8FromWindows1252(control.Name)).c_str(),
                            dump::EscapedName(control.Text).c_str(), control.NeededWidth,
                            control.Bounds.Width);
            }
        } catch (const std::exception& e) {
            // The message is made from a command line, and --check-fit keeps its names in
            // FormNames, so a copy carries this form's name in FormName.
            CommandLine named = commandLine;
            named.FormName = form.Name;
            status = Fail(IncorrectFormat(named, e));
        }
    }
    // Rows may sit in stdout's buffer until now, so a full disk or closed output may only show at
    // this flush.
    if (std::fflush(stdout) != 0)
        status = Fail("-: cannot write the list");
    return status;
}

} // namespace vorlith
