#include "vorlith/NamedForm.h"

#include "main/MainForm.h"
#include "resources/ErrorCodes.h"
#include "resources/FormsType.h"

#include <cstdio>

namespace vorlith {

int Fail(const std::string& message) {
    std::fprintf(stderr, "vorlith: %s\n", message.c_str());
    return 1;
}

TNamedForm LoadNamedForm(const CommandLine& commandLine) {
    TNamedForm form;
    std::uint32_t errorCode = 0;
    form.Module = ResourceModule::Load(commandLine.FileName, errorCode);
    // Cut short before its forms are listed: a failure to load, as the window tells it.
    if (form.Module && form.Module->DirectoryCutShort(FindFormsType(*form.Module)))
        errorCode = ErrorHandleEof, form.Module.reset();
    if (!form.Module) {
        // The window's message, its second line ended by a line feed alone as on a terminal.
        form.Failure = OpenFailureMessage(errorCode, commandLine.FileName, "\n");
        return form;
    }
    ResourceInfo info;
    if (const std::optional<ResourceId> type = FindFormsType(*form.Module);
        !type || !FindFormNamed(*form.Module, *type, commandLine.FormName, info)) {
        form.Module.reset();
        form.Failure = commandLine.FileName + ": " + NoFormNamed(commandLine.FormName);
        return form;
    }
    form.Stream = form.Module->LoadResource(info);
    return form;
}

} // namespace vorlith
