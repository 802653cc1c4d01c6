// The changed copies that the resource writer makes, opened by the platform's own loader: every
// resource that kernel32's FindResource finds in a copy holds the new bytes, and what the
// change removed is gone.
#include "ProgramCases.h"
#include "resources/ResourceWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <windows.h>

namespace vorlith {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A resource of the copies as the platform names it: type and name as integer atoms or text.
struct Expected {
    std::variant<int, const char*> Type;
    std::variant<int, const char*> Name;
    WORD Language;
    Bytes Data; // empty: no longer there
};

ResourceId IdOf(const std::variant<int, const char*>& id) {
    return id.index() == 0 ? ResourceId::FromNumber(static_cast<std::uint16_t>(std::get<0>(id)))
                           : ResourceId::FromName(std::get<1>(id));
}

LPCSTR PlatformId(const std::variant<int, const char*>& id) {
    return id.index() == 0 ? MAKEINTRESOURCEA(std::get<0>(id)) : std::get<1>(id);
}

// What the platform's loader gives for a resource of the file; empty when it finds none.
Bytes PlatformBytes(HMODULE module, const Expected& resource) {
    HRSRC found = FindResourceExA(module, PlatformId(resource.Type), PlatformId(resource.Name),
                                  resource.Language);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    return bytes ? Bytes(bytes, bytes + SizeofResource(module, found)) : Bytes{};
}

class PlatformReadsWrittenCopy : public ::testing::TestWithParam<test::ProgramCase> {};

TEST_P(PlatformReadsWrittenCopy, FindsTheNewBytes) {
    const Bytes big = test::PictureForm(20000);
    const std::vector<Expected> expected = {
        {10, "TMAINFORM", 0, big},
        {10, "TNEWFORM", 0x409, test::SmallForm()},
        {10, "TABOUTBOX", 0x409, test::PictureForm(3000)},
        {10, "TABOUTBOX", 0x407, {'T', 'P', 'F', '0'}},
        {10, 300, 0, {1, 2, 3}},
        {6, 1, 0x409, {}},
        {"MYDATA", "ITEM", 0, test::PatternBytes(10, 7)},
    };
    const Bytes in = GetParam().Build().Bytes;
    struct Source final : ByteSource {
        const Bytes& B;
        explicit Source(const Bytes& b) : B(b) {}
        std::uint64_t Size() const noexcept override { return B.size(); }
        std::size_t ReadAt(std::uint64_t at, void* out, std::size_t count) override {
            const std::size_t n = at >= B.size() ? 0 : std::min<std::size_t>(count, B.size() - at);
            std::copy_n(B.data() + at, n, static_cast<std::uint8_t*>(out));
            return n;
        }
    } source(in);
    ResourceWriter writer(source);
    writer.Replace(IdOf(10), IdOf("TMAINFORM"), 0, big);
    writer.Add(IdOf(10), IdOf("TNEWFORM"), 0x409, test::SmallForm());
    writer.Replace(IdOf(10), IdOf("TABOUTBOX"), 0x407, {'T', 'P', 'F', '0'});
    writer.Remove(IdOf(6), IdOf(1), 0x409);
    const test::TempFolder folder;
    const std::string path = folder.File(GetParam().Name + ".dll");
    test::SaveBytes(path, writer.WriteToMemory());

    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << GetLastError();
    for (const Expected& resource : expected)
        EXPECT_EQ(PlatformBytes(module, resource), resource.Data)
            << (resource.Name.index() ? std::get<1>(resource.Name) : "#") << " language "
            << resource.Language;
    FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlatformReadsWrittenCopy,
                         ::testing::ValuesIn(test::ProgramCases()),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace vorlith
