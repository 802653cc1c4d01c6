// --json: what a pipeline needs to know of each file's type-10 resources, as JSON Lines.
#include "BufferedStreams.h"
#include "Dump.h"
#include "ModuleVerbs.h"
#include "Progress.h"
#include "base/Exceptions.h"
#include "base/JsonWriter.h"
#include "formstream/FormReader.h"
#include "formstream/LaterKinds.h"
#include "resources/ErrorCodes.h"
#include "resources/FormsType.h"
#include "resources/ResourceStream.h"
#include "text/Utf8.h"

#include <algorithm>
#include <optional>

namespace vorlith::dump {

namespace {

// The signature, the longest prefix and two names of the longest length: all a root object's
// header can take.
constexpr std::size_t HeaderSize = 4 + 5 + 2 * 256;

// A path as the system spells it, in UTF-8 (as Windows' names are held here). Bytes that do
// not decode become U+FFFD, since a JSON string holds characters only.
std::string PathText(std::string_view path) {
    if (Utf16FromUtf8(path))
        return std::string(path);
    std::string text;
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x80)
            text.push_back(c);
        else
            text += "\xEF\xBF\xBD";
    }
    return text;
}

struct RootHeader {
    std::string ClassName;
    std::string ObjectName;
};

// The root object's class and name, read from the header alone; nothing when the header is cut
// short or malformed.
std::optional<RootHeader> ReadRootHeader(TMemoryStream& head) {
    head.SetPosition(0);
    FormReader reader(head);
    try {
        reader.CheckSignature();
        reader.TakeObjectPrefix();
        RootHeader header;
        header.ClassName = reader.TakeName();
        header.ObjectName = reader.TakeName();
        return header;
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// Whether the stream, read with the value kinds of later class-library versions, uses any of
// them; nothing when it does not read as a form stream even so.
std::optional<bool> UsesLaterKinds(TStream& input) {
    try {
        return FormStreamUsesLaterKinds(input);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// The bytes of an entry's data that its description reads first, in memory kept from entry to
// entry: the whole data of a resource up to WholeSize bytes, which most forms are, else its
// header's worth, which the walk for later kinds does not need.
constexpr std::size_t WholeSize = 64 * 1024;

// Reads into head what ReadHead(forms, entry, count) gives, with no memory made for it where
// head holds enough; false where that is nothing.
bool ReadHeadInto(const Forms& forms, const ResourceEntry& entry, std::size_t count,
                  TMemoryStream& head) {
    head.SetSize(0);
    if (!entry.HasData)
        return false;
    ResourceInfo part = entry.Info;
    part.Size = static_cast<std::uint32_t>(std::min<std::uint64_t>(part.Size, count));
    std::uint8_t* room = head.AppendRoom(part.Size);
    if (part.Size == 0 || !forms.Module->ReadResourcePart(part, 0, room, part.Size))
        return false;
    head.Append(part.Size);
    return true;
}

void DescribeEntry(const Forms& forms, const ResourceEntry& entry, TMemoryStream& head,
                   JsonWriter& json) {
    json.BeginObject();
    json.Key("name").String(ShownName(entry.Name, true));
    json.Key("name_is_number").Bool(entry.Name.IsNumber());
    if (entry.CutShort)
        json.Key("truncated").Bool(true);
    if (!entry.HasData) {
        json.Key("size").Null().Key("language").Null().Key("form_signature").Bool(false);
        json.EndObject();
        return;
    }
    json.Key("size").Number(entry.Info.Size);
    json.Key("language").Number(entry.Language);
    // A resource cut short by the end of the file gives only the header that lies inside it.
    const bool whole = entry.Info.Size <= WholeSize && ReadHeadInto(forms, entry, WholeSize, head);
    if (!whole)
        ReadHeadInto(forms, entry, HeaderSize, head);
    const bool signature = BeginsWithSignature(head.Bytes());
    json.Key("form_signature").Bool(signature);
    if (signature) {
        const std::optional<RootHeader> root = ReadRootHeader(head);
        json.Key("class");
        root ? json.String(Utf8FromWindows1252(root->ClassName)) : json.Null();
        json.Key("object");
        root ? json.String(Utf8FromWindows1252(root->ObjectName)) : json.Null();
        // A whole resource is walked where it lies in memory, a larger one as it is read.
        std::optional<bool> laterKinds;
        if (whole) {
            head.SetPosition(0);
            laterKinds = UsesLaterKinds(head);
        } else {
            ResourceStream input(*forms.Module, entry.Info);
            laterKinds = UsesLaterKinds(input);
        }
        json.Key("later_kinds");
        laterKinds ? json.Bool(*laterKinds) : json.Null();
    }
    json.EndObject();
}

// The file's "error", as the window tells a file that cannot be opened, with the reason; ends
// the file's document.
void DescribeFailure(std::string_view path, std::uint32_t code, const std::string& why,
                     JsonWriter& json) {
    json.Key("error").BeginObject().Key("code").Number(code);
    json.Key("message").String(PathText(OpenFailureReason(code) + std::string(path)));
    if (!why.empty())
        json.Key("reason").String(PathText(why));
    json.EndObject().EndObject();
}

// One file's document; false when it cannot be opened or its listing is cut short.
bool Describe(std::string_view path, bool formsOnly, JsonWriter& json, Progress& progress) {
    json.BeginObject().Key("path").String(PathText(path));
    std::uint32_t code = 0;
    Forms forms;
    std::string why;
    forms.Module = ResourceModule::Load(std::string(path), code, &why);
    if (!forms.Module) {
        DescribeFailure(path, code, why, json);
        return false;
    }
    forms.Type = FindFormsType(*forms.Module);
    if (const std::optional<std::string> cut = DirectoryCutShort(forms)) {
        DescribeFailure(path, ErrorHandleEof, *cut, json);
        return false;
    }
    json.Key("forms_type");
    forms.Type ? json.String(ShownName(*forms.Type, true)) : json.Null();
    json.Key("resources").BeginArray();
    TMemoryStream head; // its memory made once for every entry
    if (forms.Type)
        ForEachEntry(forms, [&](const ResourceEntry& entry) {
            if (formsOnly && !IsFormEntry(forms, entry))
                return;
            DescribeEntry(forms, entry, head, json);
            StandardOutput().WriteBytes(json.TakeText());
            progress.FormDone();
        });
    json.EndArray();
    // Names that lie beyond the end were left out: the list is not the file's.
    if (const std::optional<std::string> cut = NamesCutShort(forms)) {
        DescribeFailure(path, ErrorHandleEof, *cut, json);
        return false;
    }
    json.EndObject();
    return true;
}

} // namespace

int RunJson(const Options& options, std::span<const std::string_view> operands) {
    int status = ExitSuccess;
    Progress progress(operands.size(), true);
    for (const std::string_view path : operands) {
        JsonWriter json;
        if (!Describe(path, options.Has(FormsModifier), json, progress))
            status = ExitFailure;
        StandardOutput().WriteBytes(json.TakeText());
        StandardOutput().WriteBytes("\n");
        progress.FileDone();
    }
    return status;
}

} // namespace vorlith::dump
