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
    std::string why;
    form.Module = ResourceModule::Load(commandLine.FileName, errorCode, &why);
    // Cut short before its forms are listed: a failure to load, and where it is cut.
    if (form.Module)
        if (const auto cut = form.Module->DirectoryCutShort(FindFormsType(*form.Module)))
            why = CutShortText(*cut), form.Module.reset();
    if (!form.Module) {
        // In the companion's words.
        form.Failure = commandLine.FileName + ": " + OpenFailureText(errorCode, why);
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

std::string NoPageNamed(const CommandLine& commandLine) {
    return commandLine.FileName + ": " + QuotedName(commandLine.FormName) + ": no page named " +
           QuotedName(commandLine.Page);
}

std::string IncorrectFormat(const CommandLine& commandLine, const std::exception& failure) {
    return commandLine.FileName + ": " + QuotedName(commandLine.FormName) + ": Incorrect format (" +
           failure.what() + ")";
}

} // namespace vorlith
