/*
 * Finds one form by file and name, and words the failures that the commands tell. LoadNamedForm
 * opens the module through OpenNamedModule, looks up the forms type and then the name in it, while
 * FormEntries lists that whole type for callers that want every form. Failures travel back as
 * text, and Fail turns such a text into output and exit status.
 */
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

std::unique_ptr<ResourceModule> OpenNamedModule(const std::string& fileName, std::string& failure) {
    std::uint32_t errorCode = 0;
    std::string why;
    std::unique_ptr<ResourceModule> module = ResourceModule::Load(fileName, errorCode, &why);
    // Cut short before its forms are listed: a failure to load, and where it is cut.
    if (module)
        if (const auto cut = module->DirectoryCutShort(FindFormsType(*module)))
            why = CutShortText(*cut), module.reset();
    if (!module) // in the companion's words
        failure = fileName + ": " + OpenFailureText(errorCode, why);
    return module;
}

namespace {

bool CollectEntry(const ResourceModule&, const ResourceId&, const ResourceEntry& entry,
                  void* context) {
    // The context must be the vector that FormEntries passes, as the cast cannot check it.
    static_cast<std::vector<ResourceEntry>*>(context)->push_back(entry);
    return true;
}

} // namespace

std::vector<ResourceEntry> FormEntries(const ResourceModule& module) {
    std::vector<ResourceEntry> entries;
    if (const std::optional<ResourceId> type = FindFormsType(module))
        module.EnumEntries(*type, CollectEntry, &entries);
    return entries;
}

TNamedForm LoadNamedForm(const CommandLine& commandLine) {
    TNamedForm form;
    form.Module = OpenNamedModule(commandLine.FileName, form.Failure);
    if (!form.Module)
        return form;
    ResourceInfo info;
    if (const std::optional<ResourceId> type = FindFormsType(*form.Module);
        !type || !FindFormNamed(*form.Module, *type, commandLine.FormName, info)) {
        // Callers test only Module for success, so it is dropped here although the file itself
        // opened well.
        form.Module.reset();
        form.Failure = commandLine.FileName + ": " + NoFormNamed(commandLine.FormName);
        return form;
    }
    // Stream owns no bytes, so the result has to be kept whole while the stream is read.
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
