#include "ModuleVerbs.h"

#include "Dump.h"
#include "base/Exceptions.h"
#include "base/Streams.h"
#include "formstream/FormStreamToText.h"
#include "resources/FormsType.h"
#include "resources/ResourceModule.h"
#include "resources/Windows1252.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlith::dump {

namespace {

constexpr const char* NoFormsFound = "No forms found in this file";

void Write(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Names and form text are 8-bit Windows-1252 bytes; a terminal may want them in UTF-8.
class Encoding {
public:
    explicit Encoding(bool utf8) : FUtf8(utf8) {}

    std::string Out(std::string_view text) const {
        if (!FUtf8)
            return std::string(text);
        std::string out;
        out.reserve(text.size());
        for (const char c : text) {
            const char32_t u = detail::Utf16FromWindows1252(static_cast<unsigned char>(c));
            if (u < 0x80) {
                out.push_back(static_cast<char>(u));
            } else if (u < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (u >> 6)));
                out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (u >> 12)));
                out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
            }
        }
        return out;
    }

    // Writes text as Out gives it; 8-bit text goes out as it stands, with no copy.
    void Write(std::string_view text) const {
        if (FUtf8)
            vorlith::dump::Write(Out(text));
        else
            vorlith::dump::Write(text);
    }

    // A name typed in UTF-8 as the 8-bit text it stands for; what the code page cannot hold,
    // and bytes that are no UTF-8, become "?" as in a listed name.
    std::string In(std::string_view text) const {
        if (!FUtf8)
            return std::string(text);
        std::u16string units;
        for (std::size_t i = 0; i < text.size();) {
            const auto b = static_cast<unsigned char>(text[i]);
            const int length = b < 0x80       ? 1
                               : b >> 5 == 6  ? 2
                               : b >> 4 == 14 ? 3
                               : b >> 3 == 30 ? 4
                                              : 0;
            char32_t u = length == 1   ? b
                         : length == 2 ? b & 0x1F
                         : length == 3 ? b & 0x0F
                                       : b & 0x07;
            bool valid = length > 0 && i + length <= text.size();
            for (int k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = next >> 6 == 2;
                u = u << 6 | (next & 0x3F);
            }
            units.push_back(valid && u < 0x10000 ? static_cast<char16_t>(u) : u'\uFFFD');
            i += valid ? length : 1;
        }
        return detail::Windows1252FromUtf16(units);
    }

private:
    bool FUtf8;
};

// The message the window raises when a file cannot be opened, with a line feed alone where its
// error box breaks the line: the reason and the path, then "Error " and the code on a line of
// its own, with the box's closing period. Then, when the reader said why the file is not a PE
// image, a line that says so.
int ReportOpenFailure(std::string_view path, std::uint32_t code, const std::string& why) {
    std::fflush(stdout);
    const std::string file(path);
    std::fprintf(stderr, "vorlith-dump: %s%s\nError %u.\n", OpenFailureReason(code), file.c_str(),
                 static_cast<unsigned>(code));
    if (!why.empty())
        std::fprintf(stderr, "vorlith-dump: %s: %s\n", file.c_str(), why.c_str());
    return ExitFailure;
}

// The open file and the type its forms were found under, if any.
struct Forms {
    std::unique_ptr<ResourceModule> Module;
    std::optional<ResourceId> Type;
};

std::optional<Forms> OpenForms(std::string_view path) {
    std::uint32_t code = 0;
    Forms forms;
    std::string why;
    forms.Module = ResourceModule::Load(std::string(path), code, &why);
    if (!forms.Module) {
        ReportOpenFailure(path, code, why);
        return std::nullopt;
    }
    forms.Type = FindFormsType(*forms.Module);
    return forms;
}

bool AppendName(const ResourceModule&, const ResourceId&, const ResourceId& name, void* names) {
    static_cast<std::vector<std::string>*>(names)->push_back(ResourceIdToText(name));
    return true;
}

bool WriteName(const ResourceModule&, const ResourceId&, const ResourceId& name, void* encoding) {
    static_cast<const Encoding*>(encoding)->Write(ResourceIdToText(name));
    Write("\n");
    return true;
}

std::vector<std::string> FormNames(const Forms& forms) {
    std::vector<std::string> names;
    forms.Module->EnumNames(*forms.Type, AppendName, &names);
    return names;
}

// Looks name up and converts it as the show-form command does: a name that is not found
// gives no bytes, which the conversion rejects. Writes the text converted, all of it or as far
// as the conversion got, and returns the failure's reason, if any.
std::optional<std::string> WriteFormText(const Forms& forms, const std::string& name,
                                         const Encoding& encoding) {
    ResourceInfo info;
    std::vector<std::uint8_t> bytes;
    if (forms.Module->FindResource(*forms.Type, name, 0, info))
        bytes = forms.Module->ReadResource(info);
    TMemoryStream input(std::move(bytes));
    TMemoryStream output;
    std::optional<std::string> failure;
    try {
        FormStreamToText(input, output);
    } catch (const Exception& e) {
        failure = e.Message();
    }
    encoding.Write(std::string_view(reinterpret_cast<const char*>(output.Memory()), output.Size()));
    return failure;
}

int WrongOperands(std::string_view verb, std::string_view shape) {
    std::fprintf(stderr, "vorlith-dump: %.*s takes %.*s\n", static_cast<int>(verb.size()),
                 verb.data(), static_cast<int>(shape.size()), shape.data());
    return ExitUsage;
}

int ReportIncorrectFormat(std::string_view path, std::string_view shownName,
                          std::string_view reason) {
    return ReportFailure(path, std::string(shownName) + ": Incorrect format (" +
                                   std::string(reason) + ")");
}

int ListOrShow(std::span<const std::string_view> operands, Encoding encoding) {
    const std::string_view path = operands[0];
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    if (operands.size() == 1) {
        if (!forms->Type) {
            Write(NoFormsFound);
            Write("\n");
            return ExitSuccess;
        }
        // Written as they are reported, so that a huge directory costs no memory here.
        forms->Module->EnumNames(*forms->Type, WriteName, &encoding);
        return ExitSuccess;
    }
    const std::string_view shownName = operands[1];
    if (!forms->Type)
        return ReportFailure(path, NoFormsFound);
    if (const std::optional<std::string> reason =
            WriteFormText(*forms, encoding.In(shownName), encoding))
        return ReportIncorrectFormat(path, shownName, *reason);
    return ExitSuccess;
}

int All(std::string_view path, const Encoding& encoding) {
    const std::optional<Forms> forms = OpenForms(path);
    if (!forms)
        return ExitFailure;
    if (!forms->Type) {
        Write(NoFormsFound);
        Write("\n");
        return ExitSuccess;
    }
    int status = ExitSuccess;
    for (const std::string& name : FormNames(*forms)) {
        const std::string shownName = encoding.Out(name);
        Write("==> " + shownName + " <==\r\n");
        if (const std::optional<std::string> reason = WriteFormText(*forms, name, encoding))
            status = ReportIncorrectFormat(path, shownName, *reason);
    }
    return status;
}

} // namespace

int RunModule(std::span<const std::string_view> operands) {
    return ListOrShow(operands, Encoding(false));
}

int RunAll(std::span<const std::string_view> operands) {
    const bool utf8 = operands.size() == 2 && operands[0] == "--utf8";
    if (operands.size() != 1 && !utf8)
        return WrongOperands("--all", "[--utf8] FILE");
    return All(operands.back(), Encoding(utf8));
}

int RunUtf8(std::span<const std::string_view> operands) {
    if (operands[0] == "--all") {
        if (operands.size() != 2)
            return WrongOperands("--utf8 --all", "FILE");
        return All(operands[1], Encoding(true));
    }
    if (operands.size() > 2)
        return WrongOperands("--utf8", "FILE [NAME] or --all FILE");
    return ListOrShow(operands, Encoding(true));
}

} // namespace vorlith::dump
